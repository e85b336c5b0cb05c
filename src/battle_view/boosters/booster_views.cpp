/*
 * Shows the booster effects that sit on units or hover over the board: a golden overlay, a
 * selection dice and a mana boost swirl. The dice and the swirl are pooled views built once in
 * their constructors and reset in SwitchOn, so a reused one starts like a new one.
 * RegisterBoosterViews has to run on the pool before it can make these two. Callers hold the inner
 * dice node rather than its view, and give that same node back to release it.
 */
#include "battle_view/boosters/booster_views.h"

#include "battle_view/skeletal_unit_view.h"
#include "battle_view/view_pool.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/effects/particles.h"
#include "engine/missing_assets.h"
#include "level/constants/game_constants.h"

namespace battle_view {

namespace {

constexpr std::string_view kDiceTemplate = level::GameFieldConstants::VFX_SurpriseSkirmish_Dice;
constexpr std::string_view kGoldenTemplate =
    level::GameFieldConstants::VFX_Booster_Golden_Fire_Overlay;
constexpr std::string_view kBoostTemplate = level::GameFieldConstants::ManaBoostEffect;
constexpr const char* kDiceSprite = "effects/dice";
constexpr float kDiceSize = 1.6f;
/// The dice hovers this high over the point it is shown at.
constexpr float kDiceLift = 0.2f;

// Order 60 puts the picture above the swirl's sparks, which use 50 on the same layer. Without the
// sprite, the image keeps its size and takes the placeholder colour, and the gap is reported.
engine::Image& AddSprite(engine::Node& parent, const char* name, const char* sprite, float size,
                         engine::Color placeholder) {
  auto& image = parent.AddChild<engine::Image>(name);
  image.SetSize({size, size});
  image.SetSorting(layers::kAction, 60);
  engine::SpriteLibrary* sprites = engine::SpriteLibrary::Current();
  if (sprites && sprites->Has(sprite)) {
    image.SetSprite(sprite);
  } else {
    engine::ReportMissingAsset("board picture", sprite);
    image.SetColor(placeholder);
  }
  return image;
}

}  // namespace

void BoosterViews::CreateBoosterAttackGoldenOverlayVFX(level::IView* unitView) {
  auto* unit = dynamic_cast<BaseView*>(unitView);
  if (!unit) return;
  // Only skeletal units change material; any other board view still gets the flame.
  if (auto* skeletal = dynamic_cast<StandartElementSkeletalView*>(unit)) {
    skeletal->SetMeshRendererToOutlineTintMaterial();
  }
  // The flame rides the unit as it leaps to its target.
  if (VoidView* flame = ShowActionEffect(kGoldenTemplate, unit->WorldPosition())) {
    // The second argument keeps the flame where it stands in the world while it changes parent.
    flame->engine::Node::SetParent(*unit, true);
  }
}

engine::Node* BoosterViews::CreateSurpriseSkirmishSelectionDiceVFX(glm::vec3 position) {
  ViewPool* pool = ViewPool::Current();
  if (!pool) return nullptr;
  auto* view = pool->GetOrCreate<SurpriseSkirmishDiceView>(
      TemplatePath(level::GameFieldConstants::ActionPrefix, kDiceTemplate));
  if (!view) return nullptr;
  view->SetPosition(position + glm::vec3(0, kDiceLift, 0));
  // The dice starts at scale zero, so it stays invisible until the caller scales the returned node
  // up.
  view->Dice().SetScale(glm::vec2(0));
  return &view->Dice();
}

void BoosterViews::ReleaseSurpriseSkirmishDice(engine::Node* dice) {
  if (!dice) return;
  // The view is found through the node's parent, so the dice must still hang under its own view. A
  // node with another parent is left alone.
  if (auto* view = dynamic_cast<SurpriseSkirmishDiceView*>(dice->Parent())) {
    if (ViewPool* pool = ViewPool::Current()) pool->DestroyItemView(view);
  }
}

SurpriseSkirmishDiceView::SurpriseSkirmishDiceView(std::string name) : VoidView(std::move(name)) {
  _dice = &AddChild<engine::Node>("Dice");
  AddSprite(*_dice, "Face", kDiceSprite, kDiceSize, engine::Color::FromHex(0xFFFFFF));
}

void SurpriseSkirmishDiceView::SwitchOn() { _dice->SetScale(glm::vec2(0)); }

ColorBombBoostView::ColorBombBoostView(std::string name) : VoidView(std::move(name)) {
  engine::ParticleSettings swirl;
  swirl.Looping = true;
  swirl.Rate = 40;
  swirl.Lifetime = {0.4f, 0.7f};
  swirl.Speed = {0.4f, 1.2f};
  swirl.Spread = 180;
  swirl.EmitShape = engine::ParticleSettings::Shape::Circle;
  swirl.Radius = 0.5f;
  swirl.StartSize = {0.12f, 0.26f};
  swirl.SizeOverLife = {{0, {1}}, {1, {0.2f}}};
  const engine::Color violet = engine::Color::FromHex(0xC58CFF);
  // Fades to the same violet at zero alpha, so the sparks vanish without shifting in hue.
  swirl.ColorOverLife = {{0, violet}, {1, violet.WithAlpha(0)}};
  swirl.Sprite = "effects/spark";
  // Sparks live in the view's own space and travel along when the view moves.
  swirl.WorldSpace = false;
  _particles = &AddChild<engine::ParticleSystem>("Particles", swirl);
  _particles->SetSorting(layers::kAction, 50);
  AddSprite(*this, "Potion", "boosters/mana_boost", 1.2f, violet);
}

// Undoes any scaling from the last use and starts the swirl again, since the constructor runs only
// once per pooled view.
void ColorBombBoostView::SwitchOn() {
  SetScale(glm::vec2(1));
  _particles->SetActive(true);
  _particles->Play();
}

void RegisterBoosterViews(ViewPool& pool) {
  // The same constant is the pool's key and the view's name, because views are pooled under their
  // names.
  pool.Register(kDiceTemplate, [] {
    return std::make_unique<SurpriseSkirmishDiceView>(std::string(kDiceTemplate));
  });
  pool.Register(kBoostTemplate,
                [] { return std::make_unique<ColorBombBoostView>(std::string(kBoostTemplate)); });
}

}  // namespace battle_view
