#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace player_data {

/// Where a download writes its bytes. Writes may come from a worker thread, one at a time; every
/// failure (a full disk among them) throws engine::files::FileError.
class IWriteStream {
 public:
  virtual ~IWriteStream() = default;
  virtual void Write(std::string_view bytes) = 0;
  /// Puts what was written on the disk.
  virtual void Flush() = 0;
  /// Drops everything written so far: the next write starts the stream again.
  virtual void Rewind() = 0;
  /// Later writes fail; closing twice does nothing.
  virtual void Close() = 0;
};

/// A file opened for writing, created or truncated, readable by nobody else until it is closed.
class FileWriteStream : public IWriteStream {
 public:
  explicit FileWriteStream(std::filesystem::path path);
  ~FileWriteStream() override;
  void Write(std::string_view bytes) override;
  void Flush() override;
  void Rewind() override;
  void Close() override;

 private:
  std::filesystem::path _path;
  int _fd = -1;
};

}  // namespace player_data
