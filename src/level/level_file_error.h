#pragma once

#include <stdexcept>
#include <string>

namespace level {

/// A level file, or a record inside it, that cannot be read: the message names the fault.
class LevelFileError : public std::runtime_error {
 public:
  explicit LevelFileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace level
