// fuzz-seeds: data_menu
// The data-source menu file on arbitrary bytes. The application library is
// not part of the fuzz build, so the reader's sources are compiled in here.
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/data_source_menu.cpp"
#include "app/system_text.cpp"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<tagDataMenuItem> items = read_data_source_menu(in);
  // Every item goes into a menu made before it; only the bar's menus have
  // no parent.
  for (size_t i = 0; i < items.size(); ++i) {
    const tagDataMenuItem& item = items[i];
    if ((item.type == tagDataMenuItem::Menu) != (item.parent < 0)) std::abort();
    if (item.parent < 0) continue;
    if (static_cast<size_t>(item.parent) >= i) std::abort();
    const tagDataMenuItem::item_type holder = items[static_cast<size_t>(item.parent)].type;
    if (holder != tagDataMenuItem::Menu && holder != tagDataMenuItem::Submenu) std::abort();
    if (item.type == tagDataMenuItem::Entry && item.path.empty()) std::abort();
  }
  return 0;
}
