#pragma once

#include <string>
#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/color.h"
#include "engine/rig/rig.h"
#include "engine/visual.h"

namespace engine {

struct SpriteFrame;

/// Ghosts of a rig left behind as it moves (a boosted attack): while on, it takes a picture of the
/// rig's pose every Interval seconds and draws each one tinted, fading out over Lifetime. Make it
/// a child of the rig; it puts itself behind the rig's parts.
class AfterImage : public Visual {
 public:
  AfterImage(std::string name, Rig& rig);

  float Interval = 0.05f;
  float Lifetime = 0.25f;
  Color Tint = Color::White().WithAlpha(0.6f);

  bool IsOn() const { return _on; }
  /// Switching off lets the ghosts there are fade out.
  void SetOn(bool on);
  void Clear() { _ghosts.clear(); }
  std::size_t GhostCount() const { return _ghosts.size(); }

  void Emit(DrawList& list, const DrawContext& context) const override;

 protected:
  AfterImage(const AfterImage& other);
  std::unique_ptr<Node> CloneThis() const override;
  /// A copy under a copied rig follows that rig.
  void OnCloned(const Node& original) override;
  void Awake() override { SetAsFirstSibling(); }
  void Update() override;
  void OnDisable() override { Clear(); }

 private:
  struct Piece {
    const SpriteFrame* Sprite;
    glm::mat3 World;
    Rect Area;
    float Alpha;
  };
  struct Ghost {
    std::vector<Piece> Pieces;
    float Age = 0;
  };
  void Capture();

  Rig* _rig;
  bool _on = false;
  float _sinceCapture = 0;
  std::vector<Ghost> _ghosts;  // oldest first
};

}  // namespace engine
