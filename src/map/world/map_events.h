#pragma once

#include <boost/describe/class.hpp>

#include "core/event_data.h"

namespace map {

class MapContentView;

/// The map's scroll content woke; the map controller keeps it.
class InitMapContentEvent : public core::EventData {
 public:
  MapContentView* Content = nullptr;
};
BOOST_DESCRIBE_STRUCT(InitMapContentEvent, (core::EventData), ())

}  // namespace map
