#pragma once

#include "engine/color.h"
#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/text/text.h"

namespace pvp {

/// The banner that slides across the match to tell whose turn it is, that a turn timed out or
/// was skipped, and the result. Held by the HUD, driven by the panel presenter.
struct NotificationGroup {
  engine::Node* PvpNotification = nullptr;
  /// The banner's opacity (the banner's own alpha).
  engine::Node* notificationAlpha = nullptr;
  engine::Image* Banner = nullptr;
  engine::Node* FinalRoundText = nullptr;
  engine::Text* PvpTurnText = nullptr;
  /// Outline colours of the notice text.
  engine::Color TimeUpOutlineMaterial = engine::Color::FromHex(0x7a0b0b);
  engine::Color PlayerTurnOutlineMaterial = engine::Color::FromHex(0x0d3a78);
  engine::Color OpponentTurnOutlineMaterial = engine::Color::FromHex(0x7a2a05);
  engine::Color TimeUpBannerColor{251 / 255.0f, 2 / 255.0f, 2 / 255.0f, 204 / 255.0f};
  engine::Color PlayerBannerColor{23 / 255.0f, 141 / 255.0f, 1.0f, 204 / 255.0f};
  engine::Color OpponentBannerColor{1.0f, 95 / 255.0f, 16 / 255.0f, 204 / 255.0f};
};

}  // namespace pvp
