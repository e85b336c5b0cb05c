#pragma once

// The game's widget kit: every screen is composed from these pieces, so that all share one look.
// Sizes are reference pixels; each piece is centred on its position (pivot 0.5, 0.5).
//
//   engine::Node& panel = widgets::AddPanel(root, "Panel", {900, 1000});
//   widgets::AddRibbon(panel, "Title", loc.Get("settings_title"), 700).SetPosition({0, -500});
//   engine::Button& ok = widgets::AddButton(panel, "Ok", ButtonColor::Green, "OK", {360, 130});

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/color.h"
#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace core::widgets {

/// Titles, buttons and numbers; body text.
inline constexpr std::string_view kTitleFont = "Dosis-ExtraBold";
inline constexpr std::string_view kBodyFont = "Dosis-SemiBold";

/// The palette of the kit (see docs/art.md).
namespace palette {
inline constexpr engine::Color Outline = engine::Color::FromHex(0x2b2135);
inline constexpr engine::Color Ink = engine::Color::FromHex(0x5a3b2a);
inline constexpr engine::Color Parchment = engine::Color::FromHex(0xfff8ea);
inline constexpr engine::Color Dimmer = engine::Color::FromHex(0x1a1226, 0.62f);
inline constexpr engine::Color Gold = engine::Color::FromHex(0xffd45a);
}  // namespace palette

/// The map HUD's top bar, which the screens shown over the map line up with: the centres of its
/// counters (coins, stars, energy) and the lowest line that it reaches, the energy countdown under
/// the energy bar. Dialogs over the map keep their title ribbons below that line, so that the
/// balances and the countdown stay readable under their dim.
namespace top_bar {
inline constexpr float kY = -880;
inline constexpr float kCoinsX = -390;
inline constexpr float kCoinsWidth = 250;
inline constexpr float kStarsX = -110;
inline constexpr float kStarsWidth = 220;
inline constexpr float kEnergyX = 190;
inline constexpr float kBottom = -780;
}  // namespace top_bar

enum class ButtonColor { Green, Blue, Red, Grey };

/// A picture from the atlas; 9-sliced when it has borders and is stretched.
engine::Image& AddImage(engine::Node& parent, std::string name, std::string_view sprite,
                        glm::vec2 size, bool sliced = false);

/// A label of the kit: body text in ink, or a title in white with a dark outline.
enum class LabelStyle { Body, Title, Number };
engine::Text& AddLabel(engine::Node& parent, std::string name, std::string text, glm::vec2 size,
                       float fontSize, LabelStyle style = LabelStyle::Body);

/// A chunky button with a pressed look and a label that shrinks to fit.
engine::Button& AddButton(engine::Node& parent, std::string name, ButtonColor color,
                          std::string label, glm::vec2 size);
/// The label of a kit button (the child "Label").
engine::Text* ButtonLabel(engine::Button& button);

/// A row of a settings list at height `y`: an inset with the label on the left and an on/off
/// switch named `name` on the right.
engine::Toggle& AddSwitchRow(engine::Node& panel, std::string name, std::string label, float y);

/// The round red close button of a panel's corner.
engine::Button& AddCloseButton(engine::Node& parent, std::string name = "Close");

/// The parchment panel of dialogs.
engine::Image& AddPanel(engine::Node& parent, std::string name, glm::vec2 size);
/// A lighter box inside a panel (a row of settings, a list entry).
engine::Image& AddInset(engine::Node& parent, std::string name, glm::vec2 size);
/// The red title banner; its label is the child "Label".
engine::Image& AddRibbon(engine::Node& parent, std::string name, std::string title, float width);
/// A full-screen dim layer that catches every touch behind a dialog. It is a button, so that a
/// dialog can bind a tap on it; silent by default.
engine::Button& AddDimmer(engine::Node& parent, std::string name = "DarkBackground");

/// A pill with an icon and a number (coins, energy, stars).
class Counter : public engine::Node {
 public:
  Counter(std::string name, std::string_view icon, float width);
  void SetValue(std::string text);
  engine::Text& Label() { return *_label; }

 private:
  engine::Text* _label = nullptr;
};

/// A bar with a back and a fill, 0 to 1.
class ProgressBar : public engine::Node {
 public:
  ProgressBar(std::string name, glm::vec2 size, std::string_view back = "ui/bar_back",
              std::string_view fill = "ui/bar_fill");
  float Progress() const { return _fillAmount; }
  void SetProgress(float progress);
  engine::Image& Fill() { return *_fill; }

 private:
  engine::Image* _fill = nullptr;
  float _fillAmount = 0;
};

/// A white card (a shop pack, a reward).
engine::Image& AddCard(engine::Node& parent, std::string name, glm::vec2 size);

/// A speech bubble with a text, pointing down at what it explains.
engine::Image& AddTooltip(engine::Node& parent, std::string name, std::string text, glm::vec2 size);

}  // namespace core::widgets
