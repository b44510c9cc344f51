// The layer session file: the writer of a layer list and the reader of its
// entries, each entry's block written, read and restored by its kind's row
// (layers/layer_kinds.cpp).
#include <cstdio>
#include <exception>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "layers/graphics_layer_manager.h"
#include "layers/layer_kinds.h"
#include "layers/layer_session.h"

namespace {

bool fail(std::istream& is) {
  is.setstate(std::ios::failbit);
  return false;
}

// The block of an entry; false, with nothing written, when its row says the
// layer's block would not read back. A number that names no kind has no
// block.
bool write_block(std::ostream& os, int kind, const mGraphicLayer& layer) {
  const tagLayerKind* k = find_layer_kind(kind);
  return !k || !k->write || k->write(os, layer);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const graphicsLayerManager& list) {
  // Each entry is put together on its own first, so that one that cannot be
  // written leaves nothing behind; numbers in the "C" form.
  std::ostringstream body;
  body.imbue(std::locale::classic());
  std::size_t written = 0;
  for (const tag_graphics_layer& entry : list.layers) {
    // A line end in the path, or a carriage return at its end, would not
    // read back as this path.
    if (!entry.layer || entry.layer->path.find('\n') != std::string::npos ||
        (!entry.layer->path.empty() && entry.layer->path.back() == '\r'))
      continue;
    std::ostringstream one;
    one.imbue(std::locale::classic());
    one << "No." << written << ' ' << entry.kind << ' ' << (entry.drawable ? 1 : 0) << ' '
        << (entry.visible ? 1 : 0) << '\n'
        << *entry.layer << '\n';
    if (!write_block(one, entry.kind, *entry.layer)) continue;
    body << one.str();
    ++written;
  }
  return os << "GraphicsLayerCount " << written << '\n' << body.str();
}

bool read_layer_session_header(std::istream& is, long& count) {
  std::string word;
  count = 0;
  if (!(is >> word) || word != "GraphicsLayerCount" || !(is >> count) || count > kSessionMaxLayers)
    return fail(is);
  return true;
}

bool read_layer_session_entry(std::istream& is, tagLayerSessionEntry& e) {
  std::string word;
  int drawable = 0, visible = 0;
  if (!(is >> word) || word.compare(0, 3, "No.") != 0 || !(is >> e.kind >> drawable >> visible))
    return fail(is);
  e.visible = visible == 1;
  if (!read_session_line(is, e.path) || e.path.empty()) return fail(is);
  const tagLayerKind* k = find_layer_kind(e.kind);
  return !k || !k->read || k->read(is, e);
}

bool restore_layer_session_entry(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                                 std::vector<std::string>* notes) {
  const tagLayerKind* k = find_layer_kind(e.kind);
  return k && k->restore && k->restore(list, e, notes);
}

std::istream& restore_layer_session(std::istream& is, graphicsLayerManager& list,
                                    std::vector<std::string>* notes) {
  try {
    long count = 0;
    if (!read_layer_session_header(is, count)) return is;
    for (long i = 0; i < count; ++i) {
      tagLayerSessionEntry e;
      if (!read_layer_session_entry(is, e)) return is;
      restore_layer_session_entry(list, e, notes);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("Memory allocation error.\n", stderr);
    is.setstate(std::ios::failbit);
  }
  return is;
}

std::istream& operator>>(std::istream& is, graphicsLayerManager& list) {
  return restore_layer_session(is, list, nullptr);
}

std::vector<std::string> chart_tmp_files_named(std::istream& is) {
  std::vector<std::string> names;
  try {
    long count = 0;
    if (!read_layer_session_header(is, count)) return names;
    for (long i = 0; i < count; ++i) {
      tagLayerSessionEntry e;
      if (!read_layer_session_entry(is, e)) break;
      // A chart's block names its temporary file.
      const std::string* tmp = e.kind == LAYER_SYNOPTIC_CHART ? e.block<std::string>() : nullptr;
      if (tmp && !tmp->empty()) names.push_back(*tmp);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("Memory allocation error.\n", stderr);
  }
  return names;
}
