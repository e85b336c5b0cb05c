#include "camp/camp_unit_figure.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "battle_view/view_catalog.h"
#include "engine/composite_format.h"
#include "engine/rig/rig.h"
#include "engine/rig/rig_data.h"
#include "engine/ui/button.h"

namespace camp {

std::shared_ptr<const engine::RigData> UnitFigureData(level::ColorType color, int tiers) {
  const int number = static_cast<int>(color);
  const std::shared_ptr<const engine::RigData> rig =
      engine::RigData::Load(battle_view::UnitRigName(number));
  if (!rig) return nullptr;
  struct Made {
    std::shared_ptr<const engine::RigData> From;
    std::shared_ptr<const engine::RigData> Figure;
  };
  // Kept for the run, as the rigs themselves are; made again only for other content.
  static std::map<std::pair<int, int>, Made> made;
  Made& entry = made[{number, tiers}];
  if (entry.From != rig) {
    auto figure = std::make_shared<engine::RigData>(*rig);
    const auto colorSkin = rig->Skins.find(engine::FormatComposite("Color{0}", {number}));
    const std::map<std::string, std::string> pictures =
        colorSkin != rig->Skins.end() ? colorSkin->second : std::map<std::string, std::string>{};
    for (int tier = 1; tier <= tiers; ++tier) {
      figure->Skins[engine::FormatComposite(CampUnitSkeletalControll::kSkinFormat, {tier})] =
          pictures;
    }
    entry = {rig, std::move(figure)};
  }
  return entry.Figure;
}

CampUnitSkeletalControll::CampUnitSkeletalControll(std::string name,
                                                   std::shared_ptr<const engine::RigData> skeleton)
    : Node(std::move(name)) {
  // The figure stands on the node's origin; the tap area covers it from the feet up.
  _button = &AddChild<engine::Button>("Tap");
  _button->SetSize({kTapWidth, kTapHeight});
  _button->SetPosition(glm::vec2(0, -kTapHeight / 2 + 60));
  _button->ScalesOnPress = false;
  _graphic = &AddChild<engine::Rig>("Skeleton", std::move(skeleton));
  // As the figure is authored: breathing from the start.
  _graphic->Play(kIdle, true);
}

void CampUnitSkeletalControll::SetUnitTier(int tier) {
  _graphic->SetSkin(engine::FormatComposite(kSkinFormat, {tier}));
  // From the setup pose in the new skin, with the clips where they are.
  _graphic->UpdatePose();
}

std::string CampUnitSkeletalControll::Playing() const {
  const engine::RigEntryPtr entry = _graphic->Current(0);
  return entry ? entry->Clip : "";
}

void CampUnitSkeletalControll::PlayOnceThenIdle(const char* clip) {
  const engine::RigEntryPtr entry = _graphic->Play(clip, false, 0);
  if (!entry) return;
  entry->OnComplete = [this] { _graphic->Play(kIdle, false, 0); };
}

void CampUnitSkeletalControll::InteractionAnimation() { PlayOnceThenIdle(kInteractionAnimation); }

int CampUnitSkeletalControll::NextIdleWait(engine::LooksRandom& random) {
  return random.Int(0, kIdleWaitSpread) + kMinIdleWait;
}

void CampUnitSkeletalControll::OnEnable() {
  if (!_tapBinding) _tapBinding = _button->OnClick.Add(*this, [this] { InteractionAnimation(); });
  IdleChanger(++_idleRun);
}

void CampUnitSkeletalControll::OnDisable() {
  if (_tapBinding) _button->OnClick.Remove(*_tapBinding);
  _tapBinding.reset();
  // The running changer ends at its next wake.
  ++_idleRun;
}

engine::Task<> CampUnitSkeletalControll::IdleChanger(int run) {
  while (run == _idleRun) {
    co_await engine::Delay(NextIdleWait(*_random));
    if (run != _idleRun || !IsActiveInHierarchy()) co_return;
    PlayOnceThenIdle(kAdditionalIdle);
  }
}

}  // namespace camp
