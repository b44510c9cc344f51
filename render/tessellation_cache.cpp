/*
 * Triangulates polygons with the GLU tessellator and keeps the results in checksummed files, so
 * that a later start can read them instead of working them out again. A request is turned into a
 * key, looked up in the working directory and then in the user's cache directory; on a miss the
 * polygons are tessellated, written to the user's cache, and old files of that name removed. The
 * tessellation is shared among threads, each with its own tessellator, and joined in input order,
 * so the result does not depend on the number of threads. A file that cannot be read or written
 * never makes a request fail.
 */
#include "render/tessellation_cache.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <system_error>
#include <thread>

#include "data/atomic_file.h"
#include "data/data_file.h"

namespace {

// Bump when the file layout or what the tessellator is asked changes.
constexpr uint32_t kFormatVersion = 1;
constexpr char kMagic[8] = {'t', 'v', 't', 'e', 's', 's', '\r', '\n'};
// Magic, version, a zero word, key, point count, piece count, vertex count: 40 bytes, so the
// pieces begin at offset 40.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8 + 4 + 4;
constexpr size_t kPieceBytes = 12;
constexpr size_t kChecksumBytes = 8;
// Far above the base map's (a few megabytes); a larger file is no cache.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 29;
// Files of one name kept in the user's cache: one per projection tried.
constexpr int kKeptFiles = 8;

// One polygon's tessellation as the tessellator hands it out.
struct tagTessRecord {
  struct primitive {
    // The coordinates lie as x, y pairs, so the vertex count is half the size of xy.
    GLenum type;
    std::vector<float> xy;
  };
  std::vector<primitive> primitives;
  // A deque, because push_back leaves existing elements where they are: the tessellator holds
  // pointers to them until the polygon ends.
  std::deque<std::array<double, 3>> combined;  // vertices made where edges cross
  // Gathered here rather than ending the polygon; tessellate_polygons turns each into a piece
  // without vertices.
  std::vector<GLenum> errors;
};

// The void pointer of these callbacks is the record given to gluTessBeginPolygon.
void GLAPIENTRY record_begin(GLenum type, void* r) {
  static_cast<tagTessRecord*>(r)->primitives.push_back({type, {}});
}
// The data pointer is either one passed to gluTessVertex or one returned by record_combine; both
// lead to three doubles.
void GLAPIENTRY record_vertex(void* data, void* r) {
  const auto* p = static_cast<const GLdouble*>(data);
  auto& xy = static_cast<tagTessRecord*>(r)->primitives.back().xy;
  // The precision GL keeps a vertex in.
  xy.push_back(static_cast<float>(p[0]));
  xy.push_back(static_cast<float>(p[1]));
}
void GLAPIENTRY record_end(void*) {}
void GLAPIENTRY record_error(GLenum code, void* r) {
  static_cast<tagTessRecord*>(r)->errors.push_back(code);
}
// Without this callback GLU reports an error where edges cross. The weights are ignored because a
// vertex carries nothing but its position.
void GLAPIENTRY record_combine(const GLdouble coords[3], void* /*data*/[4], const GLfloat /*weight*/[4], void** out,
                               void* r) {
  auto* rec = static_cast<tagTessRecord*>(r);
  rec->combined.push_back({coords[0], coords[1], coords[2]});
  *out = rec->combined.back().data();
}

void record_polygon(GLUtesselator* tess, const std::vector<tag_mpoint>& points, tagTessRecord& rec) {
  // Sized in full before the first gluTessVertex: the tessellator keeps the addresses until
  // gluTessEndPolygon, so the vector must not grow in between.
  std::vector<std::array<double, 3>> v(points.size());
  for (size_t i = 0; i < points.size(); ++i) v[i] = {points[i].x, points[i].y, 0.0};
  gluTessBeginPolygon(tess, &rec);
  gluTessBeginContour(tess);
  for (auto& p : v) gluTessVertex(tess, p.data(), p.data());
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);
  // The pointers are no longer used after gluTessEndPolygon, and record_vertex has already copied
  // the coordinates out.
  rec.combined.clear();
}

GLUtesselator* new_recording_tessellator() {
  GLUtesselator* t = gluNewTess();
  if (!t) return nullptr;
  gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(record_begin));
  gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(record_vertex));
  gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(record_end));
  gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(record_error));
  gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(record_combine));
  // Fills where the winding number is above zero. No normal is set, so GLU chooses the orientation
  // that makes the total area non-negative: a simple ring is filled whichever way it runs, while
  // the smaller lobe of a figure eight is left empty.
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
  return t;
}

// Least significant byte first on every machine: 0x01020304 is stored as 04 03 02 01.
void put_u32(std::string& out, uint32_t v) {
  const char b[4] = {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
  out.append(b, 4);
}
void put_u64(std::string& out, uint64_t v) {
  put_u32(out, uint32_t(v));
  put_u32(out, uint32_t(v >> 32));
}
uint32_t get_u32(const unsigned char* p) {
  // Each byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or more
  // shifted by 24 would reach the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t get_u64(const unsigned char* p) {
  return uint64_t(get_u32(p)) | uint64_t(get_u32(p + 4)) << 32;
}

// Type 0 is not among these, which leaves it free to mark an error piece.
bool is_primitive(uint32_t type) {
  return type == GL_TRIANGLES || type == GL_TRIANGLE_STRIP || type == GL_TRIANGLE_FAN;
}

// The name becomes part of a file name: without slashes or dots it cannot lead to another
// directory.
bool valid_name(const char* name) {
  if (!name || !*name || std::strlen(name) > 64) return false;
  for (const char* c = name; *c; ++c)
    if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_' || *c == '-')) return false;
  return true;
}

uint64_t point_count(const std::vector<std::vector<tag_mpoint>>& polygons) {
  uint64_t n = 0;
  for (const auto& p : polygons) n += p.size();
  return n;
}

// Makes the directory and its parents as the user's own (0700); true when
// it is a directory now.
bool make_private_dir(const std::string& dir) {
  struct stat st;
  // An existing directory keeps the mode it has.
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/');
  // Parents are made first. The recursion ends at a directory that exists, at the root, or at a
  // relative name without a slash.
  if (slash != std::string::npos && slash > 0 && !make_private_dir(dir.substr(0, slash))) return false;
  // EEXIST counts as success because another process may make the directory between the stat and
  // the mkdir.
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Removes the oldest files of a name beyond the few kept.
void prune(const std::string& dir, const char* name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = std::string(name) + "-";
  std::vector<std::pair<long long, std::string>> files;
  while (const dirent* e = readdir(d)) {
    const std::string f = e->d_name;
    // The length test comes before the compare, whose start position would otherwise wrap below
    // zero.
    if (f.rfind(prefix, 0) != 0 || f.size() < 5 || f.compare(f.size() - 5, 5, ".tess") != 0) continue;
    struct stat st;
    const std::string path = dir + "/" + f;
    // lstat, so that a symbolic link is neither followed nor counted.
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      files.push_back({static_cast<long long>(st.st_mtime), path});
  }
  closedir(d);
  if (files.size() <= static_cast<size_t>(kKeptFiles)) return;
  std::sort(files.begin(), files.end());
  // Sorted oldest first, with the path deciding equal times. Of 10 files, indices 0 and 1 go and 8
  // stay.
  for (size_t i = 0; i + kKeptFiles < files.size(); ++i) std::remove(files[i].second.c_str());
}

}  // namespace

bool tessellate_polygons(const std::vector<std::vector<tag_mpoint>>& polygons, tag_tessellation& out) {
  out = tag_tessellation();
  std::vector<tagTessRecord> records;
  try {
    records.resize(polygons.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Hands each polygon index to exactly one thread, so no two threads write the same record and
  // the records need no lock.
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    GLUtesselator* t = new_recording_tessellator();
    if (!t) {
      failed = true;
      return;
    }
    // An exception leaving a thread's function would end the program, so running out of memory is
    // passed on through the flag.
    try {
      for (size_t i; (i = next.fetch_add(1)) < polygons.size();)
        if (!polygons[i].empty()) record_polygon(t, polygons[i], records[i]);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    gluDeleteTess(t);
  };
  // hardware_concurrency may return 0; at least 1 here keeps cores - 1 from wrapping.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // One helper for each 64 polygons, at most 7, besides the calling thread. With 8 cores, 200
  // polygons get 3 helpers; fewer than 64 polygons are done by the caller alone.
  const size_t helpers = std::min<size_t>({cores - 1, 7, polygons.size() / 64});
  std::vector<std::thread> threads;
  for (size_t k = 0; k < helpers; ++k) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads: the work is shared among those there are
    }
  }
  work();
  // The records and the flag are final only once every helper has been joined.
  for (std::thread& th : threads) th.join();
  if (failed) return false;
  try {
    for (const tagTessRecord& r : records) {
      for (const tagTessRecord::primitive& p : r.primitives) {
        const uint32_t n = static_cast<uint32_t>(p.xy.size() / 2);
        // The first index is taken before the vertices are appended: after primitives of 5 and 3
        // vertices the next one starts at 8.
        out.pieces.push_back({p.type, static_cast<uint32_t>(out.vertices()), n});
        out.xy.insert(out.xy.end(), p.xy.begin(), p.xy.end());
      }
      // An error becomes a piece of type 0 with the GLU code in place of the first index. The call
      // still succeeds, so errors are cached with the rest.
      for (GLenum code : r.errors) out.pieces.push_back({0, code, 0});
    }
  } catch (const std::bad_alloc&) {
    out = tag_tessellation();
    return false;
  }
  return true;
}

namespace {

fnv64 key_start() {
  fnv64 h;
  h.add_u32(kFormatVersion);
  // Another GLU may divide the same polygons differently, so its version is part of the key and
  // its files are kept apart.
  const char* glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
  if (glu) h.add(glu, std::strlen(glu));
  return h;
}

}  // namespace

// The polygons themselves are not looked at, so source.key has to change whenever they do.
uint64_t tessellation_key(const tag_polygon_source& source) {
  fnv64 h = key_start();
  // Apart from every key of polygons handed in whole.
  h.add("source", 6);
  h.add_u32(static_cast<uint32_t>(source.key));
  h.add_u32(static_cast<uint32_t>(source.key >> 32));
  return h.h;
}

uint64_t tessellation_key(const std::vector<std::vector<tag_mpoint>>& polygons) {
  fnv64 h = key_start();
  h.add_u32(static_cast<uint32_t>(polygons.size()));
  for (const auto& p : polygons) {
    // Sizes go in before the points, so the same eight points split 3 and 5 or 4 and 4 give
    // different keys. The z is left out because record_polygon ignores it.
    h.add_u32(static_cast<uint32_t>(p.size()));
    for (const tag_mpoint& q : p) {
      h.add_f32(q.x);
      h.add_f32(q.y);
    }
  }
  return h.h;
}

std::string tessellation_cache_file(const std::string& dir, const char* name, uint64_t key) {
  char tail[40];
  // Padded to 16 hexadecimal digits: key 0x1f gives "-000000000000001f.tess".
  std::snprintf(tail, sizeof tail, "-%016llx.tess", static_cast<unsigned long long>(key));
  return dir + "/" + name + tail;
}

std::string tessellation_cache_directory() {
  // Relative paths are to be ignored, as the base-directory convention says.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tarnvue";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/tarnvue";
  // Empty means there is no user cache: it is then neither searched nor written.
  return std::string();
}

// Any mismatch returns false with out empty, which the caller treats as a miss. Size, header and
// checksum are checked before the contents are unpacked.
bool read_tessellation_file(const std::string& path, uint64_t key, uint64_t points, tag_tessellation& out) {
  out = tag_tessellation();
  FILE* f = open_data_file(path.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  struct stat st;
  bool ok = fstat(fileno(f), &st) == 0 && st.st_size >= 0 && uint64_t(st.st_size) <= kMaxFileBytes;
  if (ok) {
    try {
      // One byte more than the size is asked for, so a file that has grown since fstat fails the
      // length comparison below.
      bytes.resize(static_cast<size_t>(st.st_size) + 1);
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  ok = ok && !std::ferror(f) && bytes.size() == static_cast<size_t>(st.st_size);
  std::fclose(f);
  if (!ok || bytes.size() < kHeaderBytes + kChecksumBytes) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(b, kMagic, 8) != 0 || get_u32(b + 8) != kFormatVersion || get_u64(b + 16) != key ||
      get_u64(b + 24) != points)
    return false;
  const uint64_t npieces = get_u32(b + 32), nverts = get_u32(b + 36);
  // The length must match exactly: one piece with three vertices takes 40 + 12 + 24 + 8 = 84
  // bytes. This also bounds the allocations below by the size of the file. The sum is done in 64
  // bits, where 32-bit counts cannot overflow it.
  if (uint64_t(bytes.size()) != kHeaderBytes + npieces * kPieceBytes + nverts * 8 + kChecksumBytes) return false;
  fnv64 sum;
  sum.add(b, bytes.size() - kChecksumBytes);
  if (sum.h != get_u64(b + bytes.size() - kChecksumBytes)) return false;
  try {
    out.pieces.resize(npieces);
    out.xy.resize(nverts * 2);
  } catch (const std::bad_alloc&) {
    out = tag_tessellation();
    return false;
  }
  // The pieces follow one another through the vertices, each a whole
  // primitive; an error carries none.
  const unsigned char* p = b + kHeaderBytes;
  // The vertex at which the next primitive must start. Pieces of 5 and 3 vertices must have first
  // 0 and 5, and leave 8 here.
  uint64_t next = 0;
  for (tag_tessellation::piece& q : out.pieces) {
    q = {get_u32(p), get_u32(p + 4), get_u32(p + 8)};
    p += kPieceBytes;
    const bool fits = q.type == 0 ? q.count == 0
                                  : is_primitive(q.type) && q.first == next && q.count >= 3 &&
                                        uint64_t(q.first) + q.count <= nverts;
    if (!fits) {
      out = tag_tessellation();
      return false;
    }
    if (q.type != 0) next += q.count;
  }
  for (float& v : out.xy) {
    const uint32_t u = get_u32(p);
    p += 4;
    std::memcpy(&v, &u, 4);
    if (!std::isfinite(v)) {
      out = tag_tessellation();
      return false;
    }
  }
  // Vertices beyond the last piece belong to no primitive, so such a file is refused.
  if (next != nverts) {
    out = tag_tessellation();
    return false;
  }
  return true;
}

bool write_tessellation_file(const std::string& path, uint64_t key, uint64_t points,
                             const tag_tessellation& t) {
  std::string bytes;
  try {
    bytes.reserve(kHeaderBytes + t.pieces.size() * kPieceBytes + t.xy.size() * 4 + kChecksumBytes);
    bytes.append(kMagic, 8);
    put_u32(bytes, kFormatVersion);
    // Fills the header to a multiple of eight; the reader takes it into the checksum but does not
    // test its value.
    put_u32(bytes, 0);
    put_u64(bytes, key);
    put_u64(bytes, points);
    put_u32(bytes, static_cast<uint32_t>(t.pieces.size()));
    put_u32(bytes, static_cast<uint32_t>(t.vertices()));
    for (const tag_tessellation::piece& q : t.pieces) {
      put_u32(bytes, q.type);
      put_u32(bytes, q.first);
      put_u32(bytes, q.count);
    }
    for (float v : t.xy) {
      uint32_t u;
      // The bits are copied, not converted, so each coordinate is read back exactly.
      std::memcpy(&u, &v, 4);
      put_u32(bytes, u);
    }
    fnv64 sum;
    sum.add(bytes.data(), bytes.size());
    put_u64(bytes, sum.h);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The reader refuses a larger file, so writing one would be wasted.
  if (bytes.size() > kMaxFileBytes) return false;
  mAtomicFile file;
  file.set_mode(0600);
  // Commit is reached only after every byte has been accepted.
  return file.open(path.c_str()) && std::fwrite(bytes.data(), 1, bytes.size(), file.file()) == bytes.size() &&
         file.commit();
}

namespace {

// The file of `key` and `points` read back, else `polygons()` tessellated
// and kept.
bool cached_tessellation(const char* name, uint64_t key, uint64_t points,
                         const std::function<const std::vector<std::vector<tag_mpoint>>&()>& polygons,
                         tag_tessellation& out) {
  const std::string user = tessellation_cache_directory();
  // The working directory comes first, so a file placed there is used ahead of the user's own.
  for (const std::string& dir : {std::string("."), user}) {
    if (dir.empty()) continue;
    const std::string path = tessellation_cache_file(dir, name, key);
    if (!read_tessellation_file(path, key, points, out)) continue;
    // In use: the newest of its name, the last to be pruned.
    if (dir == user) utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    return true;
  }
  // The polygons are asked for only here, after both directories have missed.
  if (!tessellate_polygons(polygons(), out)) return false;
  // Kept for the next start; a cache that cannot be written costs only time.
  if (!user.empty() && make_private_dir(user) &&
      write_tessellation_file(tessellation_cache_file(user, name, key), key, points, out))
    prune(user, name);
  return true;
}

}  // namespace

bool cached_tessellation(const char* name, const std::vector<std::vector<tag_mpoint>>& polygons,
                         tag_tessellation& out) {
  if (!valid_name(name)) return tessellate_polygons(polygons, out);
  // The return type is spelled out because a plain lambda would return a copy, and the reference
  // made from it would dangle.
  return cached_tessellation(name, tessellation_key(polygons), point_count(polygons),
                             [&polygons]() -> const std::vector<std::vector<tag_mpoint>>& { return polygons; }, out);
}

bool cached_tessellation(const char* name, const tag_polygon_source& source, tag_tessellation& out) {
  std::vector<std::vector<tag_mpoint>> made;
  bool have = false;
  auto polygons = [&]() -> const std::vector<std::vector<tag_mpoint>>& {
    // Made at most once, and held in this function's local so that the returned reference stays
    // valid throughout the call.
    if (!have) made = source.make(), have = true;
    return made;
  };
  if (!valid_name(name)) return tessellate_polygons(polygons(), out);
  return cached_tessellation(name, tessellation_key(source), source.points, polygons, out);
}
