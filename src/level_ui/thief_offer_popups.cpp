/*
 * Builds two popups, one that offers a challenge and one that pays out its stars, and connects
 * them to a ThiefOfferManager. The constructors create the nodes with the changing texts left
 * empty, setters fill in the numbers, and taps are passed on to the manager, whose pointer may be
 * null. OnShow and OnHide add and remove the click handlers in pairs and restore what an earlier
 * showing disabled or hid, since the nodes are built once and can serve several showings.
 */
#include "level_ui/thief_offer_popups.h"

#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kThiefOfferPopupsPanelSize{900, 1180};
/// The panels stand this far below the middle, so that their ribbons stay clear of the level
/// HUD's avatar and counters (their row ends 555 above the middle).
constexpr float kChallengePanelDrop = 110;
// The shorter panel needs less drop: its top edge lies at 30 - 500 = -470, close to the
// challenge's 110 - 590 = -480.
constexpr float kCongratulationPanelDrop = 30;

// Reads the language current at the call. Captions set through it in the constructors are not
// looked up again, unlike the texts of the setters.
std::string ThiefOfferPopupsLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

ThiefOfferChallengePopup::ThiefOfferChallengePopup(core::PopupManager& popups,
                                                   battle::ThiefOfferManager* manager)
    : AbstractPopupBase("ThiefOfferChallengePopup", popups), _thiefOfferController(manager) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kThiefOfferPopupsPanelSize);
  panel.SetPosition(glm::vec2(0, kChallengePanelDrop));
  SetPanel(panel);
  auto& ribbon = widgets::AddRibbon(panel, "Header", "", 760);
  // Positions count from the panel's centre with y growing downwards, so minus half the height,
  // -590, centres the ribbon on the top edge.
  ribbon.SetPosition(glm::vec2(0, -kThiefOfferPopupsPanelSize.y / 2));
  // SetChallengePopupText writes through this pointer, so the ribbon must keep a text child named
  // Label.
  _messagePart1 = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));
  widgets::AddImage(panel, "Thief", "ui/icons/thief", {240, 240}).SetPosition(glm::vec2(0, -360));

  // Accepting hides this group as one. Whatever has to stay in sight during the count-down, such
  // as the move card, is therefore a child of the panel instead.
  _containerContentWithoutMoves = &panel.AddChild<engine::Node>("Message");
  _messageStartingMoveCount =
      &widgets::AddLabel(*_containerContentWithoutMoves, "GiveUp", "", {780, 160}, 46);
  _messageStartingMoveCount->SetPosition(glm::vec2(0, -160));
  auto& reward = widgets::AddInset(*_containerContentWithoutMoves, "Reward", {360, 110});
  reward.SetPosition(glm::vec2(0, -20));
  widgets::AddImage(reward, "Star", "ui/icons/star", {84, 84}).SetPosition(glm::vec2(-80, 0));
  _challengeExtraStarsIfWon =
      &widgets::AddLabel(reward, "Stars", "", {180, 90}, 70, widgets::LabelStyle::Number);
  _challengeExtraStarsIfWon->SetPosition(glm::vec2(50, 0));
  _messagePart3 =
      &widgets::AddLabel(*_containerContentWithoutMoves, "LevelMoves", "", {780, 70}, 40);
  _messagePart3->SetPosition(glm::vec2(0, 100));

  _moveContainer = &widgets::AddCard(panel, "Moves", {260, 220});
  _moveContainer->SetPosition(glm::vec2(0, 250));
  widgets::AddLabel(*_moveContainer, "Caption", ThiefOfferPopupsLocalized("hud_moves"), {220, 50},
                    40)
      .SetPosition(glm::vec2(0, -62));
  _moveCount = &widgets::AddLabel(*_moveContainer, "Count", "", {220, 120}, 104,
                                  widgets::LabelStyle::Number);
  _moveCount->SetPosition(glm::vec2(0, 22));
  _VFXMovesParticles =
      &widgets::AddImage(*_moveContainer, "MovesEffect", "ui/icons/booster_glow", {380, 380});
  // Index 0 puts the glow behind the caption and the count, which joined the card before it.
  _VFXMovesParticles->SetSiblingIndex(0);
  _VFXMovesParticles->SetActive(false);

  _denyButton = &widgets::AddButton(panel, "Deny", widgets::ButtonColor::Red,
                                    ThiefOfferPopupsLocalized("thief_offer_decline"), {340, 130});
  _denyButton->SetPosition(glm::vec2(-190, 470));
  _acceptButton = &widgets::AddButton(panel, "Accept", widgets::ButtonColor::Green,
                                      ThiefOfferPopupsLocalized("thief_offer_accept"), {340, 130});
  _acceptButton->SetPosition(glm::vec2(190, 470));
}

void ThiefOfferChallengePopup::SetChallengePopupText(int moves, int stars, int levelConfigMoves) {
  // The words around the numbers are whole sentences of the texts here, with the numbers put in
  // (the level's moves, the stars to earn), not fixed words of the popup's layout beside bare
  // numbers: so every language orders them as it must.
  const engine::Localization& texts = engine::Localization::Current();
  _messagePart1->SetText(texts.Get("thief_offer_challenge_1"));
  _messagePart3->SetText(texts.Format("thief_offer_challenge_3", {levelConfigMoves}));
  // The message names the moves given up, not those left: with 20 moves in the level and `moves`
  // at 15, it gets 5 and the stars.
  _messageStartingMoveCount->SetText(
      texts.Format("thief_offer_challenge_2", {levelConfigMoves - moves, stars}));
  _challengeExtraStarsIfWon->SetText(std::to_string(stars));
  // The card starts at the level's full count, from which later SetMoveCount calls can count down.
  SetMoveCount(levelConfigMoves);
}

void ThiefOfferChallengePopup::SetMoveCount(int moves) {
  _moveCount->SetText(std::to_string(moves));
}

void ThiefOfferChallengePopup::SwitchMovesEffect(bool on) {
  _VFXMovesParticles->SetActive(on);
  // Killed on both paths: switching on twice would otherwise stack two endless turns, and
  // switching off would leave one running on a hidden node.
  engine::KillTweens(*_VFXMovesParticles);
  if (on) {
    engine::RotateTo(*_VFXMovesParticles, 360, 1.5).SetLoops(-1, engine::LoopType::Incremental);
  }
}

void ThiefOfferChallengePopup::OnShow() {
  _acceptButton->OnClick.Add(*this, &ThiefOfferChallengePopup::OnAcceptClicked);
  _denyButton->OnClick.Add(*this, &ThiefOfferChallengePopup::OnDenyClicked);
  // OnAcceptClicked disables both buttons and hides the message, and OnHide hides the move card,
  // so a new showing has to bring them all back.
  _acceptButton->SetEnabled(true);
  _denyButton->SetEnabled(true);
  _moveContainer->SetActive(true);
  _containerContentWithoutMoves->SetActive(true);
}

void ThiefOfferChallengePopup::OnHide() {
  _acceptButton->OnClick.Remove(*this, &ThiefOfferChallengePopup::OnAcceptClicked);
  _denyButton->OnClick.Remove(*this, &ThiefOfferChallengePopup::OnDenyClicked);
  _moveContainer->SetActive(false);
  // The turn has no end of its own, so a popup closed with the effect on must stop it here.
  SwitchMovesEffect(false);
}

void ThiefOfferChallengePopup::OnAcceptClicked() {
  // One answer: the count-down that follows closes the popup.
  _acceptButton->SetEnabled(false);
  _denyButton->SetEnabled(false);
  _containerContentWithoutMoves->SetActive(false);
  // Called last, so that whatever the manager does in this call finds the buttons already locked
  // and the message gone.
  if (_thiefOfferController) _thiefOfferController->ThiefOfferAcceptedClicked();
}

void ThiefOfferChallengePopup::OnDenyClicked() {
  // Closes first, so the manager hears of the refusal only after this popup has been told to hide.
  Hide();
  if (_thiefOfferController) _thiefOfferController->ThiefOfferDeniedClicked();
}

ThiefOfferCongratulationPopup::ThiefOfferCongratulationPopup(core::PopupManager& popups,
                                                             battle::ThiefOfferManager* manager)
    : AbstractPopupBase("ThiefOfferCongratulationPopup", popups), _thiefOfferController(manager) {
  SetDarkBackground(widgets::AddDimmer(*this));
  const glm::vec2 size{880, 1000};
  auto& panel = widgets::AddPanel(*this, "Panel", size);
  panel.SetPosition(glm::vec2(0, kCongratulationPanelDrop));
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", ThiefOfferPopupsLocalized("thief_offer_won_title"), 740)
      .SetPosition(glm::vec2(0, -size.y / 2));
  widgets::AddImage(panel, "Thief", "ui/icons/thief", {220, 220}).SetPosition(glm::vec2(0, -260));
  _challengeExtraStars = &widgets::AddLabel(panel, "Message", "", {760, 160}, 48);
  _challengeExtraStars->SetPosition(glm::vec2(0, -60));
  _starContainer = &panel.AddChild<widgets::Counter>("StarContainer", "ui/icons/star", 300);
  _starContainer->SetPosition(glm::vec2(0, 120));
  // The static cast holds because the node was created as a Counter just above; the member keeps
  // only its base type.
  _starContainerText = &static_cast<widgets::Counter*>(_starContainer)->Label();
  _starContainer->SetActive(false);
  // An empty node that marks where stars take off and owns them in flight, which lets OnHide find
  // those that have not landed.
  _starEmitter = &panel.AddChild<engine::Node>("StarEmitter");
  _starEmitter->SetPosition(glm::vec2(0, -60));
  _claimButton = &widgets::AddButton(panel, "Claim", widgets::ButtonColor::Green,
                                     ThiefOfferPopupsLocalized("thief_offer_claim"), {380, 140});
  _claimButton->SetPosition(glm::vec2(0, 330));
}

void ThiefOfferCongratulationPopup::SetStars(int starsWon) {
  // A sentence of the texts with the count put in, as on the challenge, not a bare number.
  _challengeExtraStars->SetText(
      engine::Localization::Current().Format("thief_offer_congratulation", {starsWon}));
}

// Independent of SetStars: that one fills the sentence, this one the number on the counter.
void ThiefOfferCongratulationPopup::SetStarContainerCount(int stars) {
  _starContainerText->SetText(std::to_string(stars));
}

// Moves a picture only. The counter's number does not change on landing, so the caller has to set
// it through SetStarContainerCount.
void ThiefOfferCongratulationPopup::FlyStar() {
  auto& star = widgets::AddImage(*_starEmitter, "FlyingStar", "ui/icons/star", {90, 90});
  // The star aims 110 left of the counter's middle: a counter at x 0 gives a target at x -110.
  const glm::vec2 target(_starContainer->WorldPosition());
  engine::JumpTo(star, target - glm::vec2(110, 0), 160, 1, kStarFlightSeconds)
      .OnComplete([handle = engine::NodeHandle<>(&star)] {
        // OnHide may destroy the star in mid-flight, so a handle is captured rather than the bare
        // pointer; Get then yields null and the star is not destroyed twice.
        if (engine::Node* landed = handle.Get()) landed->Destroy();
      });
}

void ThiefOfferCongratulationPopup::OnShow() {
  _claimButton->OnClick.Add(*this, &ThiefOfferCongratulationPopup::OnClaimClicked);
  _starContainer->SetActive(true);
  _claimButton->SetEnabled(true);
}

void ThiefOfferCongratulationPopup::OnHide() {
  _claimButton->OnClick.Remove(*this, &ThiefOfferCongratulationPopup::OnClaimClicked);
  _starContainer->SetActive(false);
  // Stars still in the air lose their target when the counter is hidden, so they go with it.
  for (engine::Node* star : _starEmitter->Children()) star->Destroy();
}

void ThiefOfferCongratulationPopup::OnClaimClicked() {
  // The first tap disables the button and only OnShow enables it again, so a repeated call,
  // possible because this method is public, claims nothing more in the same showing.
  if (!_claimButton->IsEnabled()) return;
  _claimButton->SetEnabled(false);
  // Unlike a refusal, a claim does not hide the popup here: the stars still need it for their
  // flight.
  if (_thiefOfferController) _thiefOfferController->ThiefOfferCongratulationClaimed();
}

}  // namespace level_ui
