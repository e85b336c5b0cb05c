/*
 * Points the process-wide save path at a fresh temporary directory and reads, writes and finds
 * files there by name. The directory goes away with the object, but the save path is not put back.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "core/save_utils.h"
#include "engine/files.h"

namespace player_data::testing {

/// A data folder of its own for one test, made the persistent data folder; removed afterwards.
struct SaveFolder {
  SaveFolder() {
    static std::atomic<int> counter = 0;
    // The process id separates test programs that run side by side, and the counter separates
    // folders within one.
    path = std::filesystem::temp_directory_path() /
           ("tarnwick-saves-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    core::SaveUtils::SetPersistentDataPath(path);
  }
  ~SaveFolder() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  void Write(const std::string& name, const std::string& text) const {
    engine::files::WriteAtomically(path / name, text);
  }
  std::string Read(const std::string& name) const {
    // A missing file reads as an empty string; use Has() to tell the two apart.
    return engine::files::Read(path / name).value_or("");
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(path / name); }

  std::filesystem::path path;
};

}  // namespace player_data::testing
