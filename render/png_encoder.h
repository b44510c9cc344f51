#pragma once
// The PNG of an exported view, encoded in memory. The rows are filtered by
// their left neighbour (a map is mostly runs of one colour) and compressed
// at zlib's fastest level in bands side by side on a few threads, each band
// a run of whole deflate blocks, so that together they are one zlib stream
// of the whole image: a file any PNG reader reads, of the very pixels given,
// in a fraction of the time a general encoder that tries every filter on
// every row takes. Any thread.
#include <cstddef>
#include <string>

// `channels` 3 (RGB) or 4 (RGBA), 8 bits each; `stride` bytes from one row
// to the next. False (out emptied) for a size or channel count a PNG cannot
// hold, or when memory runs out.
bool encode_png(const unsigned char* pixels, int width, int height, int channels, std::size_t stride,
                std::string* out);
