#pragma once

#include <cstdint>
#include <string>

#include <boost/describe/class.hpp>

namespace core {

/// Base of every event on the bus. Publishers make a new one for each send and fill its fields;
/// listeners read them, and some pass them on.
class EventData {
 public:
  EventData() = default;
  EventData(const EventData&) = default;
  EventData& operator=(const EventData&) = default;
  virtual ~EventData() = default;

  /// The short name of the object's own class, without namespace ("ValidSwipeStartEvent", also
  /// when it is sent as one of its bases). Computed on each read.
  std::string EventDataType() const;

  /// False only for an event received from the PVP rival. An event sent in answer to another
  /// copies the flag, so that everything a rival's move causes is marked as the rival's.
  bool IsLocalEvent = true;
  /// The number of the action within the current PVP turn, stamped when it is posted.
  std::int32_t SequentialId = 0;
};
BOOST_DESCRIBE_STRUCT(EventData, (), (IsLocalEvent, SequentialId))

}  // namespace core
