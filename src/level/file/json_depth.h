#pragma once

#include "engine/json_depth.h"

namespace level {

using engine::JsonNestingDepth;

}  // namespace level
