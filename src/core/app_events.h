#pragma once

#include "core/event_data.h"

namespace core {

/// The app came back to the front.
class ApplicationFocusEvent : public EventData {};
/// The app lost the focus (sent to the background, or another window took it).
class ApplicationMinimizeEvent : public EventData {};
/// The world map was shown.
class MapShownEvent : public EventData {};
/// A level or PVP match started.
class StartGameMessage : public EventData {};

}  // namespace core
