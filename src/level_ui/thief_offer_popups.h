#pragma once

#include <vector>

#include "battle/outcome/thief_offer_manager.h"
#include "core/popups/popup.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace level_ui {

/// The thief's challenge at the start of a level: play it with fewer moves and win it with three
/// stars for extra stars. The thief offer manager fills it, counts its moves down after Accept and
/// closes it; the back key never closes it, so the level always gets an answer.
class ThiefOfferChallengePopup : public core::AbstractPopupBase,
                                 public battle::IThiefOfferChallengePopup {
 public:
  ThiefOfferChallengePopup(core::PopupManager& popups, battle::ThiefOfferManager* manager);

  core::PopupType Type() const override { return core::PopupType::ThiefOfferChallenge; }
  bool PreventBackButtonToClose() const override { return true; }

  void SetChallengePopupText(int moves, int stars, int levelConfigMoves) override;
  void SetMoveCount(int moves) override;
  void SwitchMovesEffect(bool on) override;

  void OnAcceptClicked();
  void OnDenyClicked();

  engine::Text& GetMoveCount() const { return *_moveCount; }
  engine::Text& MovesGivenUp() const { return *_messageStartingMoveCount; }
  engine::Button& AcceptButton() const { return *_acceptButton; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  battle::ThiefOfferManager* _thiefOfferController;
  engine::Button* _acceptButton = nullptr;
  engine::Button* _denyButton = nullptr;
  engine::Text* _messagePart1 = nullptr;
  engine::Text* _messageStartingMoveCount = nullptr;
  engine::Text* _messagePart3 = nullptr;
  engine::Text* _challengeExtraStarsIfWon = nullptr;
  engine::Text* _moveCount = nullptr;
  engine::Node* _VFXMovesParticles = nullptr;
  engine::Node* _moveContainer = nullptr;
  engine::Node* _containerContentWithoutMoves = nullptr;
};

/// A won challenge: the extra stars fly to the star counter once the player claims them.
class ThiefOfferCongratulationPopup : public core::AbstractPopupBase,
                                      public battle::IThiefOfferCongratulationPopup {
 public:
  static constexpr double kStarFlightSeconds = 0.6;

  ThiefOfferCongratulationPopup(core::PopupManager& popups, battle::ThiefOfferManager* manager);

  core::PopupType Type() const override { return core::PopupType::ThiefOfferCongratulation; }
  bool PreventBackButtonToClose() const override { return true; }

  void SetStars(int starsWon) override;
  void SetStarContainerCount(int stars) override;
  void FlyStar() override;

  void OnClaimClicked();

  engine::Button& ClaimButton() const { return *_claimButton; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  battle::ThiefOfferManager* _thiefOfferController;
  engine::Text* _challengeExtraStars = nullptr;
  engine::Button* _claimButton = nullptr;
  engine::Node* _starContainer = nullptr;
  engine::Text* _starContainerText = nullptr;
  engine::Node* _starEmitter = nullptr;
};

}  // namespace level_ui
