#include "battle_view/background_view.h"

#include "battle_view/base_view.h"
#include "battle_view/view_pool.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/missing_assets.h"
#include "engine/visual.h"
#include "level/constants/action_stage_constants.h"
#include "level/constants/game_constants.h"

namespace battle_view {

namespace {
/// The scenery is drawn for the reference screen: 9 : 16.
constexpr float kBackAspect = 1080.0f / 1920.0f;
/// Tall enough for the tallest camera (half-height 9).
constexpr float kBackHeight = 18;
constexpr float kTopHudHeight = 2.2f;

engine::Image& AddRenderer(engine::Node& parent, const char* name, int order) {
  auto& image = parent.AddChild<engine::Image>(name);
  image.SetSorting(layers::kFloor, order);
  return image;
}
}  // namespace

BackgroundView::BackgroundView(std::string name) : engine::Node(std::move(name)) {
  BackSpriteRenderer = &AddRenderer(*this, "Back", -100);
  BackSpriteRenderer->SetSize({kBackHeight * kBackAspect, kBackHeight});
  TopSpriteRenderer = &AddRenderer(*this, "Top", -90);
  MultiScreenSign = &AddRenderer(*this, "MultiScreenSign", -89);
  MultiScreenSign->SetActive(false);
  ResizableField = &AddRenderer(*this, "ResizableField", -80);
  ResizableFieldMask = &AddChild<engine::SpriteMask>("ResizableFieldMask");
  AlphaTopHudSpriteRenderer = &AddRenderer(*this, "AlphaTopHud", 0);
}

std::string BackgroundView::FromAtlas(const std::string& name) {
  if (!_spriteAtlas) _spriteAtlas = kAtlas;
  std::string path = *_spriteAtlas + "/" + name;
  engine::SpriteLibrary* library = engine::SpriteLibrary::Current();
  if (library && library->Has(path)) return path;
  engine::ReportMissingAsset("board picture", path);
  return {};
}

void BackgroundView::Init(int width, int height) {
  const auto dress = [this](engine::Image* image, const std::string& own, const char* atlasName) {
    const std::string path = own.empty() ? FromAtlas(atlasName) : own;
    if (!path.empty()) image->SetSprite(path);
    image->SetShown(!path.empty());
  };
  dress(BackSpriteRenderer, BackSprite, "Background");
  dress(TopSpriteRenderer, TopSprite, "Tophud");
  dress(ResizableField, FieldSprite, "ResizableField");
  dress(AlphaTopHudSpriteRenderer, AlphaTopHudSprite, "AlphaTopHud");
  AlphaTopHudSpriteRenderer->SetSorting(layers::kFloor, kAlphaTopHudOrder);

  // The field and its mask are drawn for the default board and stretched to this one.
  using level::ActionStageConstants;
  const glm::vec2 cells{ActionStageConstants::DefaultFieldSize};
  const glm::vec2 stretch = glm::vec2(width, height) / cells;
  ResizableField->SetSize(cells);
  ResizableField->SetScale(stretch + glm::vec2(ActionStageConstants::FieldOffset));
  // The mask is the cells themselves, inside the frame's border: the rows of a taller board
  // beyond them never cover the border.
  ResizableFieldMask->SetSize(cells);
  ResizableFieldMask->SetScale(stretch);
  // The board camera stands CameraOffset above the middle of the cells: the field goes back down
  // onto them.
  const glm::vec2 boardMiddle = -glm::vec2(level::ActionStageConstants::CameraOffset);
  ResizableField->SetPosition(boardMiddle);
  ResizableFieldMask->SetPosition(boardMiddle);

  // The top of the HUD spans the screen's top edge.
  const float halfHeight = kBackHeight / 2;
  for (engine::Image* top : {TopSpriteRenderer, AlphaTopHudSpriteRenderer}) {
    top->SetSize({kBackHeight * kBackAspect, kTopHudHeight});
  }
  if (auto* camera = dynamic_cast<engine::Camera*>(Parent())) {
    const float edge = camera->OrthographicSize();
    TopSpriteRenderer->SetPosition(glm::vec2(0, edge - kTopHudHeight / 2));
    AlphaTopHudSpriteRenderer->SetPosition(glm::vec2(0, edge - kTopHudHeight / 2));
  } else {
    TopSpriteRenderer->SetPosition(glm::vec2(0, halfHeight - kTopHudHeight / 2));
    AlphaTopHudSpriteRenderer->SetPosition(glm::vec2(0, halfHeight - kTopHudHeight / 2));
  }
}

void BackgroundView::LoadAdditionalBackground() {
  // The tutorial level's extra art has no picture of its own yet: a named, empty layer.
  if (!_additionalArt) {
    _additionalArt = &AddChild(
        std::string(TemplateFileName(level::GameFieldConstants::AdditionalBackgroundArtPath)));
  }
}

}  // namespace battle_view
