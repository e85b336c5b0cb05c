#pragma once

#include "core/event_data.h"

namespace level {

/// Sent when a scout has left the board through its exit.
struct ScoutCollectedEvent : core::EventData {};

}  // namespace level
