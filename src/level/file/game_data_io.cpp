#include "level/file/game_data_io.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <stdexcept>

#include "engine/files.h"

namespace level {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string WithoutByteOrderMark(std::string text) {
  if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  return text;
}

}  // namespace

std::string FileGameDataReader::ReadAll() {
  auto text = engine::files::Read(_path);
  if (!text) throw std::runtime_error("File doesn't exist: " + _path.string());
  return WithoutByteOrderMark(std::move(*text));
}

std::string StreamGameDataReader::ReadAll() {
  std::string text((std::istreambuf_iterator<char>(_stream)), std::istreambuf_iterator<char>());
  return WithoutByteOrderMark(std::move(text));
}

void FileGameDataWriter::WriteAll(std::string_view text) {
  // Level files are content, made again from their sources: no kept copy, which a search of the
  // chapter's folder would also take for a level.
  engine::files::WriteAtomically(_path, text, {.KeepCopy = false});
}

void StreamGameDataWriter::WriteAll(std::string_view text) {
  _stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  _stream.flush();
}

}  // namespace level
