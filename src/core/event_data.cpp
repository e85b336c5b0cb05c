/*
 * Names an event by its dynamic class, which typeid finds because EventData is polymorphic.
 */
#include "core/event_data.h"

#include "engine/type_name.h"

namespace core {

std::string EventData::EventDataType() const { return engine::ShortTypeName(typeid(*this)); }

}  // namespace core
