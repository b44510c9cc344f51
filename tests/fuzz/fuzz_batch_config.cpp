// fuzz-seeds: batch/config
// The batch configuration reader on arbitrary bytes, and the file names
// made from what it read. The application library is not part of the fuzz
// build; the batch logic needs nothing of it but its own source.
#include <cstdlib>
#include <cstring>

#include "app/batch_export.cpp"
#include "tests/fuzz/fuzz_file.h"

// The batch settings are defined with the application's other globals,
// which the fuzz build leaves out: the target holds its own.
char oa_combine_dir[kBatchPathSize];
char oa_image_out_dir[kBatchPathSize];
char log_filename[kBatchPathSize];
int verbose = 0;
FILE* fp_log = nullptr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  reset_batch_settings();
  const char* path = tvfuzz::write_input(data, size, "batch.cfg");
  // A value too long for its field is refused (-1); the fields stay whole.
  read_config(path);
  for (const char* field : {oa_combine_dir, oa_image_out_dir, log_filename})
    if (strnlen(field, kBatchPathSize) >= static_cast<size_t>(kBatchPathSize)) std::abort();
  char name[2 * kBatchPathSize];
  for (int level : {500, 2001}) {
    if (!batch_input_name(name, sizeof name, level, 1)) std::abort();
    if (!batch_output_name(name, sizeof name, "09112408", level, 2)) std::abort();
  }
  return 0;
}
