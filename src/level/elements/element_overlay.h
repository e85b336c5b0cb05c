#pragma once

#include <any>
#include <memory>
#include <string>

#include "level/constants/game_constants.h"
#include "level/elements/color_type.h"
#include "level/elements/element_overlay_type.h"
#include "level/elements/map_element.h"

namespace level {

/// What the effect resolver needs of any overlay to merge and count it down.
class IElementOverlay {
 public:
  virtual ~IElementOverlay() = default;
  virtual int Tier() const = 0;
  /// Merges an overlay of the same kind: raises the tier by `count`.
  virtual void Increase(int count) = 0;
  /// Lowers the tier by `count`; below 1 the overlay is removed by its owner.
  virtual void Diffuse(int count) = 0;
};

/// A layer over a board element: a box, a trap, ties, a vine, poison, markers and the tutorial
/// blockers. It decides what the element under it may do: a unit under an overlay that blocks
/// blocks its tile, one under a `NotSwipeable` overlay cannot be swiped, one under an overlay that
/// blocks matching can neither match nor count as the same type as another.
///
/// Overlays take their ids from a counter of their own, never reset while the process runs.
class ElementOverlay : public IElementOverlay,
                       public IPrefable,
                       public std::enable_shared_from_this<ElementOverlay> {
 public:
  ElementOverlay();
  ElementOverlay(const ElementOverlay&) = delete;
  ElementOverlay& operator=(const ElementOverlay&) = delete;

  /// The simple name of the overlay's class.
  std::string_view ClassName() const { return OverlayClassName(Type()); }

  int Tier() const override { return _tier; }
  virtual void SetTier(int tier) { _tier = tier; }
  virtual ElementOverlayType Type() const = 0;
  virtual level::ColorType ColorType() const { return _colorType; }
  virtual void SetColorType(level::ColorType color) { _colorType = color; }
  /// Kinds report their own constant; the settable value serves only the base.
  std::string PrefabID() const override { return _prefabID; }
  virtual void SetPrefabID(std::string id) { _prefabID = std::move(id); }
  std::string PrefabPrefix() const override {
    return std::string(GameFieldConstants::OverlayPrefix);
  }
  virtual bool IsBlocked() const { return false; }
  virtual bool NotSwipeable() const { return false; }
  virtual int MaxLevel() const { return kDefaultMaxLevel; }
  virtual bool IsBlockMatch() const { return _isBlockMatch; }
  virtual void Initialize() {}
  void Diffuse(int count) override;
  void Increase(int count) override;
  virtual std::any GetDataForView() { return {}; }

  int OverlayID() const { return _overlayID; }

  static constexpr int kDefaultMaxLevel = 4;

 protected:
  int _tier = 1;

 private:
  static int s_itemCounter;

  level::ColorType _colorType = level::ColorType::None;
  std::string _prefabID;
  bool _isBlockMatch = false;
  int _overlayID;
};

using ElementOverlayPtr = std::shared_ptr<ElementOverlay>;

}  // namespace level
