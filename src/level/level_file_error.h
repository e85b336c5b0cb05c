#pragma once

#include <string>

#include "engine/json_fwd.h"

namespace level {

/// A level file, or a record inside it, that cannot be read. It is a JSON error, so the place in
/// the document ("map[3][2].item.tier") is put in front of the reason as it travels up.
class LevelFileError : public engine::json::JsonError {
 public:
  explicit LevelFileError(std::string reason) : engine::json::JsonError(std::move(reason)) {}
};

}  // namespace level
