#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace level {

/// A whole text to read.
class IGameDataReader {
 public:
  virtual ~IGameDataReader() = default;
  virtual std::string ReadAll() = 0;
};

/// A whole text to write.
class IGameDataWriter {
 public:
  virtual ~IGameDataWriter() = default;
  virtual void WriteAll(std::string_view text) = 0;
};

/// Reads a file; a missing one throws std::runtime_error "File doesn't exist: <path>".
class FileGameDataReader : public IGameDataReader {
 public:
  explicit FileGameDataReader(std::filesystem::path path) : _path(std::move(path)) {}
  std::string ReadAll() override;

 private:
  std::filesystem::path _path;
};

/// Reads a stream to its end (a leading UTF-8 byte order mark is dropped).
class StreamGameDataReader : public IGameDataReader {
 public:
  explicit StreamGameDataReader(std::istream& stream) : _stream(stream) {}
  std::string ReadAll() override;

 private:
  std::istream& _stream;
};

/// Replaces a file's content: written aside, flushed and renamed.
class FileGameDataWriter : public IGameDataWriter {
 public:
  explicit FileGameDataWriter(std::filesystem::path path) : _path(std::move(path)) {}
  void WriteAll(std::string_view text) override;

 private:
  std::filesystem::path _path;
};

/// Writes to a stream, flushes it and leaves it open.
class StreamGameDataWriter : public IGameDataWriter {
 public:
  explicit StreamGameDataWriter(std::ostream& stream) : _stream(stream) {}
  void WriteAll(std::string_view text) override;

 private:
  std::ostream& _stream;
};

}  // namespace level
