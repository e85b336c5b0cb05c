/*
 * Records the rig's visible parts as ghosts and draws them as fading, tinted quads. Update ages
 * and drops ghosts and, while on, has Capture add one at each interval; Emit takes the stored
 * pieces through the camera's view. Pieces keep world matrices, so a ghost stays put while the rig
 * moves on.
 */
#include "engine/rig/after_image.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/draw/sprites.h"

namespace engine {

AfterImage::AfterImage(std::string name, Rig& rig) : Visual(std::move(name)), _rig(&rig) {}

// The copy starts switched off and without ghosts. It points at the original's rig until OnCloned
// finds its own.
AfterImage::AfterImage(const AfterImage& other)
    : Visual(other),
      Interval(other.Interval),
      Lifetime(other.Lifetime),
      Tint(other.Tint),
      _rig(other._rig) {}

std::unique_ptr<Node> AfterImage::CloneThis() const {
  return std::unique_ptr<Node>(new AfterImage(*this));
}

void AfterImage::OnCloned(const Node&) {
  if (auto* rig = dynamic_cast<Rig*>(Parent())) _rig = rig;
}

void AfterImage::SetOn(bool on) {
  // Only the change from off to on fills the wait; repeated calls while on keep the spacing.
  if (on && !_on) _sinceCapture = Interval;  // the first ghost at once
  _on = on;
}

void AfterImage::Update() {
  const Scheduler* scheduler = Scheduler::CurrentOrNull();
  const auto dt = static_cast<float>(kStepSeconds * (scheduler ? scheduler->TimeScale() : 1));
  for (Ghost& ghost : _ghosts) ghost.Age += dt;
  std::erase_if(_ghosts, [this](const Ghost& ghost) { return ghost.Age >= Lifetime; });
  if (!_on) return;
  _sinceCapture += dt;
  // Summed steps can fall a hair short: without the margin, three steps of 1/60 s might miss an
  // Interval of 0.05.
  if (_sinceCapture + 1e-6f < Interval) return;
  _sinceCapture = 0;
  Capture();
}

void AfterImage::Capture() {
  if (!_rig->Data()) return;
  // Parts get their places only in UpdatePose, so their matrices could be stale without it.
  _rig->UpdatePose();
  Ghost ghost;
  for (Node* child : _rig->Children()) {
    auto* part = dynamic_cast<RigPart*>(child);
    if (!part || !part->IsActiveSelf() || !part->Sprite()) continue;
    ghost.Pieces.push_back({part->Sprite(), part->WorldMatrix(), part->LocalRect(), part->Alpha()});
  }
  _ghosts.push_back(std::move(ghost));
}

void AfterImage::Emit(DrawList& list, const DrawContext& context) const {
  // A Lifetime of 0 would divide by zero below.
  if (_ghosts.empty() || !context.Textures || Lifetime <= 0) return;
  const bool yUp = context.View.IsYUp();
  const Color base = DrawColor(context) * Tint;
  for (const Ghost& ghost : _ghosts) {
    // From 1 down to 0: at age 0.05 of 0.25 it is 0.8.
    const float fade = 1 - ghost.Age / Lifetime;
    for (const Piece& piece : ghost.Pieces) {
      const TextureId texture = context.Textures->Texture(piece.Sprite->ImagePath);
      if (!texture) continue;
      const Rect& area = piece.Area;
      // The picture's top is the rectangle's min on a screen, its max in a world with y up.
      const float top = yUp ? area.Max().y : area.Min.y;
      const float bottom = yUp ? area.Min.y : area.Max().y;
      const std::array<glm::vec2, 4> local = {glm::vec2(area.Min.x, top),
                                              {area.Max().x, top},
                                              {area.Max().x, bottom},
                                              {area.Min.x, bottom}};
      std::array<glm::vec2, 4> corners;
      for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = context.View.WorldToScreen(glm::vec2(piece.World * glm::vec3(local[i], 1)));
      }
      const glm::vec2 size = piece.Sprite->Size();
      // Same corner order as `local`: top left, top right, bottom right, bottom left.
      const std::array<glm::vec2, 4> uvs = {piece.Sprite->Uv({0, 0}), piece.Sprite->Uv({size.x, 0}),
                                            piece.Sprite->Uv(size), piece.Sprite->Uv({0, size.y})};
      const Color color = base.WithAlpha(base.A * fade * piece.Alpha);
      list.AddQuad(texture, corners, uvs, {color, color, color, color});
    }
  }
}

}  // namespace engine
