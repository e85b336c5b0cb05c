#pragma once

#include <string>

#include "core/ui_helpers/material.h"

namespace core {

/// Rich-text tags that draw part of a label with another material (the coin in a cost label).
struct TextMaterialUtils {
  static constexpr const char* Quote = "\"";

  /// <material="NAME">, to open a run of text drawn with `material`.
  static std::string GetMaterialTag(const Material& material) {
    return std::string("<material=") + Quote + material.Name() + Quote + ">";
  }
};

}  // namespace core
