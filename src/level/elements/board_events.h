#pragma once

#include "core/event_aggregator.h"
#include "level/elements/board_services.h"

namespace level {

/// Sends `event` on the bound bus; with no bus bound it goes nowhere.
template <class T>
void PublishBoardEvent(T& event) {
  if (core::EventAggregator* bus = BoardServices::Current().Bus) bus->SendEvent(event);
}

}  // namespace level
