#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "engine/color.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "pvp/server/pvp_matchmaking.h"
#include "rewards/player_avatar_icon.h"

namespace core {
class EventAggregator;
}
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace level {
class BoostersSpriteResolver;
class PVPGameModel;
class UnitSpriteResolver;
}  // namespace level
namespace player_data {
class IWebPictures;
class UserModel;
}  // namespace player_data

namespace pvp {

class PVPClashOverlay;
class PVPFtueManager;
class PVPMatchMakingScrollingAnimation;
class PVPMessagingObserver;
class PVPPlayerPortrait;

/// What the match-making screen calls; the sprite tables and the first-time manager may be null.
struct PVPMatchMakingServices {
  PVPMatchMakingController& Controller;
  PVPMessagingObserver& Observer;
  /// Chooses the back end of the next match (the game settings); none: the last choice stands.
  std::function<void()> InitializeGameSettings;
  core::EventAggregator& Bus;
  player_data::UserModel& User;
  PVPFtueManager* Ftue = nullptr;
  const level::UnitSpriteResolver* Units = nullptr;
  const level::BoostersSpriteResolver* Boosters = nullptr;
  /// The rival's picture from the web; without it the rival wears the general avatar.
  player_data::IWebPictures* Pictures = nullptr;
  /// The local player's own picture; a missing piece leaves the chosen avatar.
  rewards::AvatarPictureSources LocalPicture;
};

/// The search for a rival. Shown without an argument, it chooses the kind of match, enters the
/// queue and polls it at the interval the server names until the game is created; then the
/// rival's name and medals show, the two panels clash with each player's captain and booster,
/// and the PVP stage takes over. Cancel, no rival, a lasting client error or an old match
/// still held by the server lead back to the PVP screens.
class PVPMatchMakingScreen : public core::AbstractPopupBase {
 public:
  static constexpr int animationDelay2Secs = 2000;
  static constexpr int _maxNumberOfWaitingDots = 5;
  static constexpr int kError400Ms = 5000;
  static constexpr int kErrorAlreadyMatchedMs = 10000;

  PVPMatchMakingScreen(core::PopupManager& popups, PVPMatchMakingServices services);
  ~PVPMatchMakingScreen() override;

  core::PopupType Type() const override { return core::PopupType::PVP_MatchMaking; }
  bool PreventBackButtonToClose() const override { return true; }

  void CancelBtnClicked();
  void CancelMatch();
  void ReturnToPVPScreen();
  void ErrorPopupAndReturnToPvpScreen();
  void BootOutOfQueue();
  void ReceivedGameCreatedMessage(level::PVPGameModel& model);
  void UpdateLayout();
  void DoWaitingAnimations();

  engine::Button& CancelButton() const { return *_cancelButton; }
  engine::Text& StatusText() const { return *_statusText; }
  engine::Text& TimerText() const { return *_timerText; }
  engine::Text& OpponentName() const { return *_opponentName; }
  PVPPlayerPortrait& PlayerAvatar() const { return *_playerAvatar; }
  PVPPlayerPortrait& OpponentAvatar() const { return *_opponentAvatar; }
  bool IsSearching() const { return !_stopTryingToFindOpponent; }
  bool CancelButtonDisabled() const { return _cancelBtnDisabled; }

  float animTime = 0.05f;

 protected:
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  engine::Task<> TryToFindOpponent(int search);
  engine::Task<> ShowNoRival();
  engine::Task<> PlayFoundGame();
  engine::Task<> RunWaitingAnimation(int search);
  engine::Task<> RunErrorTimer(int search, int milliseconds, bool alreadyMatched);
  void OnCheckAnswer(int search);
  void StartOpponentShieldScroll();
  void EndOpponentShieldScroll();
  void ChangeStatusInformation(const std::string& key, engine::Color color);
  void DisableCancelBtn();
  void SetupOpponentFoundInfo();
  engine::Task<> ClashAnimation();
  void StartMatchingSFX();
  void EndMatchmakingSFX(bool success);
  void StartTimer(bool alreadyMatched);
  bool MedalsShown() const;

  PVPMatchMakingServices _s;
  /// When the screen was shown, in the app clock's seconds.
  double _timeUserEnteredWaitingQueue = 0;
  int _waitingStatusAnimationCurrentDots = 1;
  bool _cancelBtnDisabled = false;
  bool _stopTryingToFindOpponent = true;
  bool _userCanceled = false;
  bool _bootOutOfQueue = false;
  /// Each showing runs its own search; a loop of an earlier showing ends at its next wake.
  int _search = 0;
  bool _error400Running = false;
  bool _error400Fired = false;
  bool _alreadyMatchedRunning = false;
  bool _alreadyMatchedFired = false;
  PVPMatchingState _state;
  std::shared_ptr<level::PVPGameModel> _pvpGameModel;

  engine::Text* _title = nullptr;
  engine::Text* _statusText = nullptr;
  engine::Text* _dotsText = nullptr;
  engine::Node* _findingMatch = nullptr;
  engine::Text* _timerText = nullptr;
  engine::Node* _playerPanel = nullptr;
  engine::Node* _opponentPanel = nullptr;
  PVPPlayerPortrait* _playerAvatar = nullptr;
  PVPPlayerPortrait* _opponentAvatar = nullptr;
  engine::Image* _playerGlow = nullptr;
  engine::Image* _opponentGlow = nullptr;
  engine::Text* _playerName = nullptr;
  engine::Text* _opponentName = nullptr;
  engine::Node* _playerMedals = nullptr;
  engine::Node* _opponentMedalMarker = nullptr;
  engine::Text* _opponentMedalCount = nullptr;
  engine::Button* _cancelButton = nullptr;
  engine::Node* _versusIcon = nullptr;
  std::vector<engine::Node*> _shines;
  engine::Node* _sparks = nullptr;
  engine::Node* _textGroup = nullptr;
  PVPClashOverlay* _playerOverlay = nullptr;
  PVPClashOverlay* _opponentOverlay = nullptr;
  engine::Node* _ftueClashScreen = nullptr;
  PVPMatchMakingScrollingAnimation* _shieldScroller = nullptr;
};

}  // namespace pvp
