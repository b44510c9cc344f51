#include "render/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Rows per band below which a band is not worth a thread of its own.
constexpr int kRowsPerBand = 64;
constexpr int kMaxBands = 4;

void put_u32(std::string& out, uint32_t v) {
  const char b[4] = {char(v >> 24), char(v >> 16 & 0xff), char(v >> 8 & 0xff), char(v & 0xff)};
  out.append(b, 4);
}

// A chunk: length, type, data, and the CRC of type and data.
void chunk(std::string& out, const char type[4], const std::string& data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  const size_t at = out.size();
  out.append(type, 4);
  out += data;
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data() + at),
                          static_cast<uInt>(out.size() - at));
  put_u32(out, static_cast<uint32_t>(crc));
}

struct band {
  int first = 0, rows = 0;
  std::string deflated;
  uLong adler = 1;
  size_t length = 0;  // filtered bytes, for combining the checksums
  bool ok = false;
};

// Filters the band's rows (filter type 1: each byte less the byte one pixel
// to its left) and deflates them as raw blocks, ending on a byte boundary
// (a sync flush) unless it is the last band.
void compress_band(const unsigned char* pixels, int width, int channels, size_t stride, bool last, band& b) {
  try {
    const size_t row_bytes = size_t(width) * channels;
    std::vector<unsigned char> filtered(size_t(b.rows) * (row_bytes + 1));
    unsigned char* f = filtered.data();
    for (int r = 0; r < b.rows; ++r) {
      const unsigned char* src = pixels + size_t(b.first + r) * stride;
      *f++ = 1;
      for (size_t i = 0; i < row_bytes; ++i)
        *f++ = static_cast<unsigned char>(src[i] - (i >= size_t(channels) ? src[i - channels] : 0));
    }
    b.length = filtered.size();
    b.adler = adler32(adler32(0L, Z_NULL, 0), filtered.data(), static_cast<uInt>(filtered.size()));
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    b.deflated.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    size_t done = 0;
    int rc = Z_OK;
    // Until all is in and, for the last band, the stream is ended; the
    // bound is enough, more room is made should it not be.
    for (;;) {
      z.next_out = reinterpret_cast<Bytef*>(b.deflated.data() + done);
      z.avail_out = static_cast<uInt>(b.deflated.size() - done);
      rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
      done = b.deflated.size() - z.avail_out;
      const bool finished = last ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0;
      if (finished || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
      b.deflated.resize(b.deflated.size() * 2);
    }
    b.ok = (last ? rc == Z_STREAM_END : rc == Z_OK || rc == Z_BUF_ERROR) && z.avail_in == 0;
    b.deflated.resize(done);
    deflateEnd(&z);
  } catch (const std::bad_alloc&) {
    b.ok = false;
  }
}

}  // namespace

bool encode_png(const unsigned char* pixels, int width, int height, int channels, std::size_t stride,
                std::string* out) {
  out->clear();
  if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      stride < size_t(width) * channels)
    return false;
  // Whole bands of rows for the threads there are, each deflated alone.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int count = std::max(1, std::min({kMaxBands, int(cores), height / kRowsPerBand}));
  std::vector<band> bands(count);
  for (int k = 0; k < count; ++k) {
    bands[k].first = int(int64_t(height) * k / count);
    bands[k].rows = int(int64_t(height) * (k + 1) / count) - bands[k].first;
  }
  std::vector<std::thread> helpers;
  for (int k = 1; k < count; ++k) {
    try {
      helpers.emplace_back(compress_band, pixels, width, channels, stride, k == count - 1, std::ref(bands[k]));
    } catch (const std::system_error&) {
      compress_band(pixels, width, channels, stride, k == count - 1, bands[k]);
    }
  }
  compress_band(pixels, width, channels, stride, count == 1, bands[0]);
  for (std::thread& t : helpers) t.join();
  try {
    uLong adler = bands[0].adler;
    std::string idat;
    // The zlib header of a deflate stream of the fastest level.
    idat += char(0x78);
    idat += char(0x01);
    for (int k = 0; k < count; ++k) {
      if (!bands[k].ok) return false;
      if (k > 0) adler = adler32_combine(adler, bands[k].adler, static_cast<z_off_t>(bands[k].length));
      idat += bands[k].deflated;
    }
    put_u32(idat, static_cast<uint32_t>(adler));
    std::string ihdr;
    put_u32(ihdr, static_cast<uint32_t>(width));
    put_u32(ihdr, static_cast<uint32_t>(height));
    ihdr += char(8);                          // bits per channel
    ihdr += char(channels == 4 ? 6 : 2);      // RGBA or RGB
    ihdr += std::string(3, '\0');             // deflate, adaptive filtering, no interlace
    out->reserve(idat.size() + 64);
    out->append("\x89PNG\r\n\x1a\n", 8);
    chunk(*out, "IHDR", ihdr);
    chunk(*out, "IDAT", idat);
    chunk(*out, "IEND", std::string());
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
  return true;
}
