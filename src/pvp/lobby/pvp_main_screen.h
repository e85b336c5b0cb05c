#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/popups/popup.h"
#include "engine/task.h"
#include "pvp/lobby/pvp_lobby_services.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace pvp {

class PVPMedalCounter;
class PvpRewardProgressionController;
struct PVPProgressData;

/// The PVP hub of a player past the first-time sequence: the medals missing for the next locked
/// reward of the medal track, the rewards waiting to be claimed, the medal counter, the PVP
/// offer's countdown, and Play, Rewards and How to play.
class PVPMainScreen : public core::AbstractPopupBase {
 public:
  /// `track` may be null: no track data is drawn and the buttons still work.
  PVPMainScreen(core::PopupManager& popups, const PVPLobbyServices& services,
                PvpRewardProgressionController* track);
  ~PVPMainScreen() override;

  core::PopupType Type() const override { return core::PopupType::PVP_MainScreen; }

  /// Hides this screen, then shows `type` without an argument.
  void NavigateTo(core::PopupType type);
  engine::Task<> UpdateState();
  void UpdateState(const PVPProgressData& data);
  void RefreshNextRewardGroup(int medals, const PVPProgressData& data);
  void RefreshClaimableRewardsCount(int count);
  engine::Task<> HandleEventSequences();
  void ClearEventSequence();

  engine::Button& PlayButton() const { return *_playBtn; }
  engine::Button& OfferButton() const { return *_offerButton; }
  engine::Text& OfferTimer() const { return *_offerTimer; }
  engine::Text& NextRewardLabel() const { return *_nextRewardLabel; }
  engine::Text& AllRewardsUnlocked() const { return *_allRewardsUnlockedLabel; }
  engine::Node& ClaimableBadge() const;

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;
  void Update() override;

 private:
  engine::Task<> ShowRoutine();
  void OnBalancesUpdated() { UpdateState(); }
  void OnOffersUpdated() { HandleEventSequences(); }
  engine::Task<> OnOfferClicked();

  const PVPLobbyServices& _s;
  PvpRewardProgressionController* _controller;
  engine::Button* _playBtn = nullptr;
  engine::Button* _rewardsBtn = nullptr;
  engine::Button* _howToPlayBtn = nullptr;
  engine::Button* _offerButton = nullptr;
  engine::Text* _offerTimer = nullptr;
  engine::Node* _nextRewardGroup = nullptr;
  engine::Text* _nextUnlockMedalsTitleLabel = nullptr;
  engine::Text* _nextRewardLabel = nullptr;
  engine::Text* _allRewardsUnlockedLabel = nullptr;
  engine::Text* _claimableRewardsLabel = nullptr;
  PVPMedalCounter* _medalCounter = nullptr;
  std::optional<engine::CancellationSource> _eventSequenceCancellationToken;
  bool _isEventSequenceRunning = false;
  bool _listening = false;
};

}  // namespace pvp
