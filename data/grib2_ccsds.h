#pragma once
// The reference sample intervals of a CCSDS (adaptive entropy coded) data
// section, found without decoding its samples, so that a large field's
// intervals can be decoded apart.
#include <cstddef>
#include <cstdint>
#include <vector>

// Walks the blocks of a stream of `samples` samples of `n` bits in blocks of
// `block` samples, `rsi` blocks to an interval, coded with libaec's `flags`
// (the options of CCSDS 121.0-B: low entropy, split samples, uncompressed;
// a reference sample opens each interval when the samples were
// preprocessed), and gives the bit at which each interval starts. False
// when the blocks do not fill the stream to its last octet, or on options
// the walk does not know (restricted codes, intervals padded to an octet). Reads up to 8 octets past the
// stream's end.
bool ccsds_intervals(const unsigned char* in, size_t bytes, unsigned n, unsigned block, unsigned rsi, unsigned flags,
                     uint64_t samples, std::vector<uint64_t>* starts);
