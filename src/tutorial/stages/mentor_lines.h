#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/localization.h"
#include "tutorial/tutorial_types.h"

namespace tutorial {

/// The mentor's line of a text key, looked up now; every other field at its default.
inline MentorMessage Line(std::string_view key) {
  MentorMessage message;
  message.Text = engine::Localization::Current().Get(key);
  return message;
}

/// A line of the camp's screens, which start one row lower, under the camp's title.
inline MentorMessage CampLine(std::string_view key) {
  MentorMessage message;
  message.Text = "\n" + engine::Localization::Current().Get(key);
  return message;
}

/// A message without text: the overlay goes down while its other fields apply.
inline MentorMessage Silence() { return MentorMessage{}; }

inline MentorBubblePtr Bubble(std::vector<MentorMessage> messages) {
  return std::make_shared<MentorBubble>(MentorBubble{std::move(messages)});
}

}  // namespace tutorial
