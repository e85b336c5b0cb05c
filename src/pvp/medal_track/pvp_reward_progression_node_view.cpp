/*
 * Builds and runs one rung of the medal ladder: a vertical gauge segment with its medallion, and
 * beside it a card with rewards and a claim button. The constructor creates the node tree once;
 * Initialize then binds a model, sizes the segment and calls UpdateVisuals, which writes the
 * model's state onto the parts. Changes over time are handed out as paused sequences for the
 * caller to play. A tap on the claim button runs a coroutine that asks the controller, applies the
 * rewards and opens the flying rewards popup. Positions count from the segment's centre, y growing
 * downwards.
 */
#include "pvp/medal_track/pvp_reward_progression_node_view.h"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/popups/popup_manager.h"
#include "core/tooltips/inspectable_item.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "level/economy/sku_data.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "pvp/medal_track/pvp_reward_progression_gauge.h"
#include "pvp/medal_track/reward_previews.h"
#include "rewards/popups/flying_rewards_popup.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/reward_entity_resolver.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

// The gauge's centre at -370 puts the right edge of the 150-wide medallion at -295, and of the
// last node's 180-wide one at -280. The card's left edge is at -40 - 235 = -275, so a larger
// medallion or a card further left would make them overlap.
constexpr float kGaugeX = -370;
constexpr float kGaugeWidth = 56;
constexpr float kMarkerSize = 150;
/// The card's centre: a little left of the middle, so that the card, grown to the right for its
/// claim button, still ends inside the ladder.
constexpr float kCardX = -40;
// Opened by 275, the card ends at -40 + 235 + 275 = 470, while half of kWidth is 480. With 10
// units to spare, the card's width, its centre and the opening offset have to be changed together.
constexpr glm::vec2 kCardSize{PVPRewardProgressionGauge::kBackgroundBaseWidth, 230};
constexpr float kRewardSize = 130;
/// Where the card stands below the node's threshold point.
constexpr float kCardBelowTop = 40;

std::string PvpRewardProgressionNodeViewLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// The text starts empty; UpdateVisuals writes the threshold into it once a model is bound.
engine::Text& AddNumber(engine::Node& parent, std::string name, float size) {
  return widgets::AddLabel(parent, std::move(name), "", {kMarkerSize, 80}, size,
                           widgets::LabelStyle::Number);
}

}  // namespace

PvpRewardProgressionGaugeDev::PvpRewardProgressionGaugeDev(std::string name)
    : Node(std::move(name)) {
  SetSize({kWidth, _minimumGaugeSize});
  Build();
}

void PvpRewardProgressionGaugeDev::Build() {
  _node = &AddChild<engine::Node>("Node");

  // The gauge segment: this node's share of the medals, from the threshold below to its own.
  _gauge = &_node->AddChild<engine::Node>("Gauge");
  _gauge->SetPosition(glm::vec2(kGaugeX, 0));
  // The heights of 300 given to the segment's images are provisional: LayOut replaces them from
  // _gaugeSize.
  _gaugeBack =
      &widgets::AddImage(*_gauge, "Back", "pvp_track/gauge_back", {kGaugeWidth, 300}, true);
  _ghostFill =
      &widgets::AddImage(*_gauge, "GhostFill", "pvp_track/gauge_ghost", {kGaugeWidth - 16, 300});
  _fill = &widgets::AddImage(*_gauge, "Fill", "pvp_track/gauge_fill", {kGaugeWidth - 16, 300});
  // Both fills are cut from the bottom up, so a fill amount is a share of the height: 0.25 on a
  // segment of 500 shows the lowest 123 of the image's 492 units.
  for (engine::Image* image : {_ghostFill, _fill}) {
    image->SetType(engine::Image::Type::Filled);
    image->SetFill(engine::Image::FillMethod::Vertical, engine::Image::FillOrigin::Bottom);
  }
  _bottomEnd = &widgets::AddImage(*_gauge, "BottomEnd", "pvp_track/gauge_end", {90, 90});

  // The threshold's medallion at the top of the segment.
  _marker = &_gauge->AddChild<engine::Node>("Marker");
  _border = &widgets::AddImage(*_marker, "Border", "pvp_track/marker", {kMarkerSize, kMarkerSize});
  _topBorder = &widgets::AddImage(*_marker, "TopBorder", "pvp_track/marker_top",
                                  {kMarkerSize * 1.2f, kMarkerSize * 1.2f});
  _label = &AddNumber(*_marker, "Label", 46);
  _claimableLabel = &AddNumber(*_marker, "ClaimableLabel", 50);
  _claimableLabel->SetColor(widgets::palette::Gold);
  _topLabel = &AddNumber(*_marker, "TopLabel", 52);
  _topClaimableLabel = &AddNumber(*_marker, "TopClaimableLabel", 56);
  _topClaimableLabel->SetColor(widgets::palette::Gold);
  // The four labels can share one spot because UpdateVisuals leaves exactly one of them active.
  for (engine::Text* label : {_label, _claimableLabel, _topLabel, _topClaimableLabel}) {
    label->SetPosition(glm::vec2(0, 8));
  }
  auto& lockTooltip = _marker->AddChild<engine::Node>("LockTooltip");
  widgets::AddTooltip(lockTooltip, "Bubble",
                      PvpRewardProgressionNodeViewLocalized("pvp_track_locked_tooltip"), {420, 150})
      .SetPosition(glm::vec2(250, -40));
  lockTooltip.SetActive(false);
  _lock = &_marker->AddChild<core::InspectableItem>(
      "Lock", core::TooltipContext::PVP_RewardProgression, lockTooltip);
  _lock->SetSize({80, 80});
  _lock->SetPosition(glm::vec2(48, 48));
  widgets::AddImage(*_lock, "Icon", "ui/icons/lock", {80, 80});
  // The tooltip had to be created before the lock, whose constructor takes it, and so came earlier
  // among the siblings; this moves it to the lock's index.
  lockTooltip.SetSiblingIndex(_lock->SiblingIndex());
  lockTooltip.OverrideSorting("Default", 50);
  _checkmark = &widgets::AddImage(*_marker, "Checkmark", "ui/icons/check", {84, 84});
  _checkmark->SetPosition(glm::vec2(48, 48));

  // The card: rewards or a chest, and room on its right for the claim button.
  _nodeContainer = &_node->AddChild<engine::Node>("NodeContainer");
  _nodeContainer->SetSize(kCardSize);
  auto& background = _nodeContainer->AddChild<engine::Node>("NodeBackground");
  background.SetSize(kCardSize);
  // The animation object takes this struct by value at the end of Build, so a part assigned after
  // that point would not reach it.
  RewardProgressionGaugeParts parts;
  parts.NodeBackground = &background;
  parts.BeigeBackground =
      &widgets::AddImage(background, "Beige", "pvp_track/card_beige", kCardSize, true);
  parts.GreenBackground =
      &widgets::AddImage(background, "Green", "pvp_track/card_green", kCardSize, true);
  parts.BeigeTopBackground =
      &widgets::AddImage(background, "BeigeTop", "pvp_track/card_top_beige", kCardSize, true);
  parts.GreenTopBackground =
      &widgets::AddImage(background, "GreenTop", "pvp_track/card_top_green", kCardSize, true);
  _rewardList =
      &_nodeContainer->AddChild<PrepooledRewardListPreview>("RewardList", 3, kRewardSize, 14);
  _chest = &_nodeContainer->AddChild<PreviewableChest>("Chest", "pvp_track/chest");
  _chest->SetScale(0.95f);
  auto& shine = widgets::AddImage(*_nodeContainer, "Shine", "pvp_track/shine", {90, 230});
  shine.SetPosition(glm::vec2(-kCardSize.x / 2 - 120, 0));
  // Only the card that opens before the player's eyes gleams.
  shine.SetActive(false);
  parts.NodeShine = &shine;

  _claimContainer = &_nodeContainer->AddChild<engine::Node>("ClaimContainer");
  // The centre lies 360 to the right of the card's, so the 230-wide button spans 245 to 475:
  // beyond the closed card's edge at 235 and within the open card's edge at 510.
  _claimContainer->SetPosition(glm::vec2(kCardSize.x / 2 + 125, 0));
  auto& sparkles =
      widgets::AddImage(*_claimContainer, "Sparkles", "pvp_track/sparkles", {300, 200});
  _claimButton =
      &widgets::AddButton(*_claimContainer, "ClaimButton", widgets::ButtonColor::Green,
                          PvpRewardProgressionNodeViewLocalized("pvp_track_claim"), {230, 110});
  auto& badge =
      widgets::AddImage(*_claimContainer, "ClaimNotification", "ui/icons/badge", {64, 64});
  badge.SetPosition(glm::vec2(105, -50));
  parts.Sparkles = &sparkles;
  parts.ClaimButton = _claimButton;
  parts.ClaimNotification = &badge;
  parts.ClaimContainer = _claimContainer;
  parts.NodeContainer = _nodeContainer;
  parts.Lock = _lock;
  parts.Checkmark = _checkmark;

  // The count stands where the claim button goes; UpdateVisuals shows it just for nodes not yet
  // reached, which keeps the two apart.
  _missingMedals = &widgets::AddLabel(*_nodeContainer, "MissingMedals", "", {260, 90}, 48,
                                      widgets::LabelStyle::Number);
  _missingMedals->SetPosition(glm::vec2(kCardSize.x / 2 + 100, 0));

  _animation = &AddChild<PVPRewardProgressionGauge>("Animation", parts);
  LayOut();
}

// Spreads the parts over _gaugeSize and must run again whenever that changes. For 500 the top is
// -250: the medallion sits there, the card's centre at -210 and the bottom end at 250. It uses the
// part pointers unchecked, so Build calls it last.
void PvpRewardProgressionGaugeDev::LayOut() {
  SetSize({kWidth, _gaugeSize});
  const float top = -_gaugeSize / 2;
  _gaugeBack->SetSize({kGaugeWidth, _gaugeSize});
  // 16 narrower and 8 shorter than the back image, which leaves a rim of 8 at the sides and 4 at
  // the top and bottom.
  _ghostFill->SetSize({kGaugeWidth - 16, _gaugeSize - 8});
  _fill->SetSize({kGaugeWidth - 16, _gaugeSize - 8});
  _marker->SetPosition(glm::vec2(0, top));
  _bottomEnd->SetPosition(glm::vec2(0, _gaugeSize / 2));
  _nodeContainer->SetPosition(glm::vec2(kCardX, top + kCardBelowTop));
}

engine::Node& PvpRewardProgressionGaugeDev::LockIcon() { return *_lock; }

// Can be called again on the same view with another model. `newModel` must not be null, as its
// medal range is read at once. The controller, bus and popups are kept as plain pointers and have
// to stay alive as long as the view uses them.
void PvpRewardProgressionGaugeDev::Initialize(
    rewards::RewardEntityResolver* resolver, PvpRewardProgressionController& controller,
    std::shared_ptr<PvpRewardProgressionNodeData> newModel,
    std::shared_ptr<PvpRewardProgressionNodeData> initialModel, core::EventAggregator& bus,
    core::PopupManager& popups) {
  _resolver = resolver;
  _controller = &controller;
  _bus = &bus;
  _popups = &popups;
  // Reads `newModel` before the next line moves it away; in the other order the fallback would be
  // null.
  _initialModel = initialModel ? std::move(initialModel) : newModel;
  _model = std::move(newModel);
  // With the default settings a range of 50 medals gives a height of 500, while a range of 20
  // would give 200 and is raised to the minimum of 300.
  _gaugeSize =
      std::max(_minimumGaugeSize, _gaugeSizePerMedal * static_cast<float>(_model->MedalsRange));
  LayOut();
  // Registers with the bus once however often the view is initialized; OnDestroy undoes it by the
  // same flag.
  if (!_registered) {
    _chest->RegisterEvents(_bus);
    _lock->RegisterEvents(_bus);
    _registered = true;
  }
  // Clearing first keeps a second Initialize from stacking handlers, and adding arms the button
  // again after OnClaimClicked has disarmed it.
  _claimButton->OnClick.Clear();
  _claimButton->OnClick.Add(*this, &PvpRewardProgressionGaugeDev::OnClaimClicked);
  UpdateVisuals();
}

void PvpRewardProgressionGaugeDev::UpdateVisuals() {
  if (!_model) return;
  const auto& model = *_model;
  // The solid fill starts at the earlier state, so that the transition sequence has a distance to
  // cover; the ghost fill shows the new model straight away.
  _fill->SetFillAmount(_initialModel->FillAmount());
  _ghostFill->SetFillAmount(model.GhostFillAmount());

  const bool reached = model.IsClaimed || model.IsClaimable;
  // Has to come before ShowClaimableState below: hiding the container afterwards would take the
  // claim button off a claimable node.
  _claimContainer->SetActive(false);
  _bottomEnd->SetActive(model.IsFirstNode);
  // A claimable node still carries its lock at this point; removing it is left to the animation.
  _lock->SetActive(!model.IsClaimed);
  _checkmark->SetActive(model.IsClaimed);
  _topBorder->SetActive(model.IsLastNode);
  // The top label and the top claimable label print the same threshold on one marker, so a
  // reached last node shows only the gold one, as a regular node does, rather than both at once.
  _topLabel->SetActive(model.IsLastNode && !reached);
  _border->SetActive(!model.IsLastNode);
  _topClaimableLabel->SetActive(model.IsLastNode && reached);
  _label->SetActive(!model.IsLastNode && !reached);
  _claimableLabel->SetActive(!model.IsLastNode && reached);
  const std::string threshold = std::to_string(model.MedalsThreshold);
  // All four get the same text and the flags above pick one. A claimable middle node with
  // threshold 150 shows 150 on _claimableLabel alone.
  for (engine::Text* label : {_label, _claimableLabel, _topLabel, _topClaimableLabel}) {
    label->SetText(threshold);
  }
  if (model.IsLastNode) {
    _animation->ActivateTopNodeBg();
  } else {
    _animation->ActivateNormalNodeBg();
  }
  if (reached) {
    _animation->ShowGreenNodeBg();
  } else {
    _animation->ShowBeigeNodeBg();
  }
  if (model.ImmediatelyShowAsClaimable()) _animation->ShowClaimableState();
  // Both branches are needed because the method also runs on views already in use: the alpha of a
  // faded card has to be put back when the model is not claimed.
  if (model.IsClaimed) {
    _animation->FadeOutNode();
  } else {
    _nodeContainer->SetAlpha(1);
  }

  const bool chest = model.RewardPreview.IsChest;
  _chest->SetActive(chest);
  if (chest) {
    _chest->ResetRewards(model.RewardPreview.Rewards);
    // An empty list clears previews left from an earlier model, so that the chest stands alone.
    _rewardList->InitializeRewards({});
  } else {
    _rewardList->InitializeRewards(model.RewardPreview.Rewards);
  }
  _missingMedals->SetText(fmt::format("<sprite name=TextSprites_6>{0}", model.MissingMedals()));
  // Only a node still to be reached says what it lacks.
  _missingMedals->SetActive(!reached && model.MissingMedals() > 0);
  if (model.ImmediatelyShowAsClaimable()) {
    _animation->ScaleUpNode();
  } else {
    _animation->ScaleDownNode();
  }
}

std::vector<engine::Sequence> PvpRewardProgressionGaugeDev::CreateTransitionSequence(
    float newProgress, bool newlyClaimable) {
  std::vector<engine::Sequence> sequences;
  engine::Sequence fill(*this);
  fill.Pause();
  // The tween reads the current fill amount through the getter, so it continues from what
  // UpdateVisuals set, and it drains as well as fills, depending on `newProgress`.
  fill.Append(engine::TweenTo<float>(
                  *this, [this] { return _fill->FillAmount(); },
                  [this](const float& value) { _fill->SetFillAmount(value); }, newProgress,
                  _lerpDuration)
                  .SetEase(engine::Ease::InOutCirc));
  sequences.push_back(fill);
  if (newlyClaimable) sequences.push_back(_animation->CreatePausedUnlockSequence());
  return sequences;
}

void PvpRewardProgressionGaugeDev::OnClaimClicked() {
  // One claim per building of the screen: further taps do nothing.
  _claimButton->OnClick.Clear();
  Claim();
}

engine::Task<> PvpRewardProgressionGaugeDev::Claim() {
  if (!_controller || !_model) co_return;
  std::optional<net::progression::ClaimNodeResponse> answer;
  try {
    answer = co_await _controller->ClaimReward(_model->NodeId);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::error("The medal track's claim of {} failed: {}", _model->NodeId, error.what());
    co_return;
  }
  // No answer means that nothing is granted; closing the error popup redraws the node from its
  // unchanged model.
  if (!answer) {
    _popups->ShowGenericErrorPopup([this] { UpdateVisuals(); });
    co_return;
  }
  _animation->PlayHideNode();
  std::vector<level::RewardEntityPtr> granted;
  if (answer->Rewards) {
    for (const auto& item : *answer->Rewards) {
      auto entity = level::SkuDataUtil::BuildEntityFromSkuItem(item);
      // An item that yields no entity is skipped, neither granted nor shown, and the remaining
      // ones go on.
      if (!entity) continue;
      granted.push_back(entity);
      // Granted without waiting: the rewards fly at once.
      if (_resolver) _resolver->ApplyRewardEntity(entity, true);
    }
  }
  // The flag is handed over before the popup is shown and then reset, so it counts for one claim.
  if (auto* flying =
          _popups->GetPopupByType<rewards::FlyingRewardsPopup>(core::PopupType::FlyingRewards)) {
    flying->ShowGoBackToBattlePopup = _showBackToBattle;
  }
  _showBackToBattle = false;
  _popups->ShowPopupByTypeAndArgs(core::PopupType::FlyingRewards,
                                  rewards::FlyingRewardPopupArgs{.Rewards = granted});
}

void PvpRewardProgressionGaugeDev::OnDestroy() {
  if (_registered && _bus) {
    _chest->UnregisterEvents(_bus);
    _lock->UnregisterEvents(_bus);
    _registered = false;
  }
  Node::OnDestroy();
}

}  // namespace pvp
