/*
 * Reads whole files as bytes, and puts outputs in place by renaming a finished ".part" file over
 * the target; failures to open or write throw.
 */
#include "files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace content {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  // An empty file inserts nothing and only sets the fail state of `text`, so the result is an
  // empty string.
  text << in.rdbuf();
  return text.str();
}

void WriteFileAtomically(const std::filesystem::path& path, const std::string& data) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Flushing brings buffered write errors out before the test below; the stream then closes with
    // its scope, ahead of the rename.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

void ReplaceFile(const std::filesystem::path& temporary, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::rename(temporary, path);
}

}  // namespace content
