#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/signal.h"
#include "level/elements/color_type.h"

namespace core::widgets {
class ProgressBar;
}
namespace engine {
class Button;
class Text;
struct RigData;
}  // namespace engine

namespace camp {

class CampUnitSkeletalControll;

/// One unit colour in the camp as a figure over a plate: the tier, and either the experience bar
/// (with a promotion badge while experience is boosted) or, once the bar is full, the upgrade
/// sign. A tap on the plate asks for the colour's upgrade.
class UpgradeableUnitView : public engine::Node {
 public:
  static constexpr float kWidth = 300;
  static constexpr float kHeight = 440;

  /// `figure` is the colour's figure skeleton (UnitFigureData); null shows no figure.
  UpgradeableUnitView(std::string name, level::ColorType color,
                      std::shared_ptr<const engine::RigData> figure);

  /// Shows or hides the view, its figure and the objects linked to it.
  void SetActive(bool active);
  /// Boosted experience: the promotion badge shows while the bar is not full.
  void SetPromoActive(bool active);
  /// The experience towards the next tier, 0 to 1 (clamped); full means upgradable.
  void SetProgress(float progress);
  void UpdateState(bool canBeUpgraded);
  /// "lvl. {0}", and the figure in the tier's skin.
  void SetTier(int tier);
  /// "lvl. MAX", a full bar and the figure in the tier's skin; nothing more to upgrade.
  void SetFullyUpgraded(int tier);
  /// A node shown and hidden with the view (a floor, a glow behind it).
  void AddLinkedObject(engine::Node& node) { _linked.push_back(&node); }

  level::ColorType Color() const { return _color; }
  float Fill() const { return _fill; }
  engine::Button& PlateButton() const { return *_button; }
  engine::Node& UpgradeContainer() const { return *_upgrade; }
  engine::Node& ProgressContainer() const { return *_progress; }
  engine::Node& PromotionContainer() const { return *_promotion; }
  engine::Text& TierText() const { return *_tierText; }
  CampUnitSkeletalControll& Figure() const { return *_figure; }

  engine::Signal<level::ColorType> Clicked;

 private:
  level::ColorType _color;
  engine::Button* _button = nullptr;
  engine::Node* _upgrade = nullptr;
  engine::Node* _progress = nullptr;
  engine::Node* _promotion = nullptr;
  core::widgets::ProgressBar* _bar = nullptr;
  engine::Text* _tierText = nullptr;
  CampUnitSkeletalControll* _figure = nullptr;
  std::vector<engine::Node*> _linked;
  float _fill = 0;
  bool _promo = false;
};

}  // namespace camp
