// Any bytes as a level document: a level model, or a LevelFileError that names the fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "level/file/level_reader.h"
#include "level/level_file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto model = level::LevelFileReader::Read(text, "fuzz");
    if (!model) __builtin_trap();  // a read either gives a model or throws
  } catch (const level::LevelFileError&) {
  }
  return 0;
}
