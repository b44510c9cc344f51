// fuzz-seeds: diamond14
#include <cstdlib>

#include "data/diamond_chart.h"
#include "tests/fuzz/fuzz_file.h"

// Reads arbitrary bytes as a type 14 chart, then writes and rereads what was accepted. A refused
// input ends the run early; each count must match its list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  tavrix_data14 chart;
  if (read_datatype14(path, chart) != 0) return 0;
  if (chart.nlines != long(chart.lines.size()) || chart.nclosed != long(chart.closedContours.size()) ||
      chart.nlineSymbols != long(chart.lineSymbols.size()) || chart.npointSymbols != long(chart.pointSymbols.size()) ||
      chart.ntextSymbols != long(chart.textSymbols.size()) || chart.nlineSymbolsEx != long(chart.lineSymbolsEx.size()))
    std::abort();
  // What was read must save and read back with the same lists.
  static const std::string out = tvfuzz::scratch_path() + ".out";
  // An accepted chart must also be writable, so a failed write counts as a finding.
  if (write_datatype14(out.c_str(), chart) != 0) std::abort();
  tavrix_data14 back;
  // Only the list lengths are compared, not the contents of the entries.
  if (read_datatype14(out.c_str(), back) != 0 || back.nlines != chart.nlines || back.nclosed != chart.nclosed ||
      back.npointSymbols != chart.npointSymbols || back.ntextSymbols != chart.ntextSymbols ||
      back.nlineSymbolsEx != chart.nlineSymbolsEx || back.nlineSymbols != chart.nlineSymbols)
    std::abort();
  return 0;
}
