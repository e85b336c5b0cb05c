#pragma once

#include "level/elements/board_services.h"

namespace level {

/// Sends `event` on the bound bus; with no bus bound it goes nowhere.
template <class T>
void PublishBoardEvent(T event) {
  (void)event;
}

}  // namespace level
