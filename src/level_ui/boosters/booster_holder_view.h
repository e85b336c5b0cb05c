#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/node.h"
#include "engine/signal.h"
#include "level/boosters/booster_item.h"

namespace core {
class EventAggregator;
class TurnsCountChangedEvent;
class BoosterCountChangedEvent;
}  // namespace core
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace level {
class LevelModel;
}

namespace level_ui {

class BoostersController;

/// The booster's bar picture at the player's tier (the first tier until the tiers are known).
std::string BoosterHudSprite(const level::BoosterItem& item);

/// One slot of a booster bar: empty, or a booster with its picture and count.
class BoosterItemView : public engine::Node {
 public:
  /// `bus` may be null (the slot then does not follow the thief phase's count-down). The tap
  /// button takes the slot's name.
  BoosterItemView(std::string name, core::EventAggregator* bus, glm::vec2 size)
      : BoosterItemView(std::move(name), bus, size, true) {}

  /// Raised with the slot's booster (none for an empty slot).
  engine::Signal<level::BoosterItemPtr> OnTapPressed;

  virtual void Init(level::BoosterItemPtr item);
  virtual void UpdateItemView();
  virtual void TapPressed();
  /// Plays the tap effect from its start.
  void ActivateVfx();
  void SetBoosterButtonInteractable(bool interactable);
  /// The running level (null between levels); redraws.
  void UpdateLevelModel(level::LevelModel* levelModel);
  void SetController(BoostersController* controller) { _controller = controller; }

  const level::BoosterItemPtr& BoosterItem() const { return _boosterItem; }
  engine::Button& TapButton() const { return *_tapButton; }
  engine::Text& CountText() const { return *_itemCountText; }
  bool IsEmptyShown() const;

 protected:
  /// Without `countBadge` a derived slot draws its count itself.
  BoosterItemView(std::string name, core::EventAggregator* bus, glm::vec2 size, bool countBadge);
  void OnEnable() override;
  void OnDisable() override;
  void OnBoosterCountChanged(core::BoosterCountChangedEvent& event);
  /// The name and description rows, for the slots of the booster screen.
  void AddTexts(glm::vec2 size);

  engine::Node* _holderEmpty = nullptr;
  engine::Node* _holderFilled = nullptr;
  engine::Node* _holderVFX = nullptr;
  engine::Button* _tapButton = nullptr;
  engine::Image* _itemIcon = nullptr;
  engine::Text* _itemCountText = nullptr;
  engine::Text* _itemNameText = nullptr;
  engine::Text* _itemDescriptionText = nullptr;
  core::EventAggregator* _eventAggregator;
  level::BoosterItemPtr _boosterItem;
  level::LevelModel* _levelModel = nullptr;
  BoostersController* _controller = nullptr;
  glm::vec2 _size;
  bool _subscribed = false;
};

/// The faces of a HUD slot.
enum class BoosterViewType { Lock = 0, BoosterCount = 1, BoosterMoney = 2, BoosterAds = 3 };

/// One face of a HUD slot: its object, and its text when it has one.
struct BoosterContainer {
  BoosterViewType BoosterType = BoosterViewType::Lock;
  engine::Node* _container = nullptr;
  engine::Text* _text = nullptr;

  /// Shows the face; its text only when there is one.
  void Activate(const std::optional<std::string>& text) const;
  void Deactivate() const;
};

/// A slot of the level HUD's bar, with four faces: locked (empty), a count, the price of one more
/// for coins, and a video that gives one.
class BoostersElementView : public BoosterItemView {
 public:
  BoostersElementView(std::string name, core::EventAggregator* bus, glm::vec2 size);

  void Init(level::BoosterItemPtr item) override;
  void UpdateItemView() override;
  void TapPressed() override;
  void VideoTap();

  BoosterViewType ActiveFace() const { return _active; }
  const BoosterContainer& Face(BoosterViewType type) const {
    return ContainerTypes.at(static_cast<int>(type));
  }

  std::array<BoosterContainer, 4> ContainerTypes;

 private:
  BoosterViewType _active = BoosterViewType::Lock;
  bool _showAds = false;
};

/// A row of booster slots, filled by the booster bar controller once registered. The level HUD,
/// the level popup and the booster screen each hold one.
class BoosterHolderView : public engine::Node {
 public:
  BoosterHolderView(std::string name, BoostersController& controller);

  /// Adds a slot at the row's end; the row lays its slots out from the centre, `spacing` apart.
  template <class T, class... Args>
  T& AddSlot(float spacing, Args&&... args) {
    auto& slot = AddChild<T>(std::forward<Args>(args)...);
    slot.SetController(&_boostersController);
    _boosterItemViews.push_back(&slot);
    Lay(spacing);
    return slot;
  }

  /// Registers with the controller (which fills every row) and listens to the slots' taps.
  void RegisterView();
  void UnregisterView();
  /// Slot i shows item i; the slots past the end are emptied.
  virtual void Fill(const std::vector<level::BoosterItemPtr>& items);
  /// A tap on a slot holding a booster starts the controller's answer, which runs on its own.
  virtual void OnBoosterItemClicked(level::BoosterItemPtr item);

  BoosterItemView* GetBoosterView(level::BoosterType type) const;
  /// Where a booster won in the slot machine lands: the slot showing its type, else the first
  /// empty one, else none.
  engine::Node* GetSlotRewardTarget(level::BoosterType type) const;
  /// Empties every slot of the item's type, then shows it in the first empty slot (slot 0 when
  /// none is empty).
  void AddAdditionalBoosterView(level::BoosterItemPtr item);
  /// The first slot holding the item's type; slot 0, with a log line, when none does.
  engine::Node& GetItemPosition(const level::BoosterItem& item) const;
  void SetBoosterButtonsInteractable(bool interactable);
  void UpdateLevelModel(level::LevelModel* levelModel);

  const std::vector<BoosterItemView*>& ItemViews() const { return _boosterItemViews; }

 protected:
  BoostersController& _boostersController;

 private:
  void Lay(float spacing);

  std::vector<BoosterItemView*> _boosterItemViews;
  bool _registered = false;
};

/// A short card naming a booster.
class BoosterHintView : public engine::Node {
 public:
  explicit BoosterHintView(std::string name);
  void Init(const level::BoosterItem& item);

 private:
  engine::Text* _nameText = nullptr;
  engine::Text* _tierText = nullptr;
  engine::Text* _descriptionText = nullptr;
};

}  // namespace level_ui
