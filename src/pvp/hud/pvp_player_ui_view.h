#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/task.h"
#include "engine/text/text.h"
#include "engine/tween.h"
#include "level/elements/color_type.h"

namespace level {
class UnitSpriteResolver;
}
namespace player_data {
class IWebPictures;
}

namespace pvp {

class PVPGaugeView;
class PVPPlayerPortrait;

/// The turn timer and the darkening of the gauges: one set in the HUD, which both panels write.
/// The rival's panel writes last, so the shared parts show whose turn it is. One set, not one a
/// panel: only one turn runs at a time, and a second timer would only stand still beside it.
struct PVPTurnParts {
  engine::Node* TimerObject = nullptr;
  /// The bar that shrinks as the turn runs out; mirrored in the rival's turn.
  engine::Node* TimerGauge = nullptr;
  engine::Node* TimerBlock = nullptr;
  engine::Image* TimerMeterBg = nullptr;
  /// The flash around the timer when the turn changes hands; unseen in between.
  engine::Image* TimerGlow = nullptr;
  engine::Node* RemainingTimeLabel = nullptr;
  engine::Text* TimerTurnMessage = nullptr;
  engine::Text* TimerTurnMessageSecs = nullptr;
  engine::Node* PlayerDarkenBoosterHolder = nullptr;
  engine::Node* OpponentDarkenBoosterHolder = nullptr;
};

/// A colour gradient of the timer meter, left to right.
struct TimerGradient {
  engine::Color Start;
  engine::Color End;
};

/// One player's panel: name, avatar, captain colour, score with the points about to be added,
/// the two move icons of the turn, and the player's two gauges.
class PVPPlayerUIView : public engine::Node {
 public:
  static constexpr engine::Color ActiveColor{1, 1, 1, 1};
  static constexpr engine::Color InactiveColor{0.5f, 0.5f, 0.5f, 1};
  /// Seconds between two steps of a count-up.
  static constexpr double kCountStepSeconds = 0.05;

  /// `mirrored`: the rival's panel, its avatar on the right. `pictures` downloads the players'
  /// pictures; without it every panel shows its default picture.
  PVPPlayerUIView(std::string name, bool mirrored, PVPTurnParts shared,
                  const level::UnitSpriteResolver* unitSprites,
                  player_data::IWebPictures* pictures = nullptr);

  TimerGradient _playerTimerGradient{engine::Color::FromHex(0x8fc6ff),
                                     engine::Color::FromHex(0x3d8bfd)};
  TimerGradient _opponentTimerGradient{engine::Color::FromHex(0xffb07a),
                                       engine::Color::FromHex(0xff5f10)};

  void SetColor(level::ColorType colour);
  void SetActiveTurn(bool active);
  void SetActiveScoreAddedContainer(bool active);
  void UpdateScoreTotal();
  void UpdateScoreToAdd(int totalScore);
  void UpdatePlayerName(const std::string& name);
  /// The player's picture from the web address `url` (now when shown, else when next shown); the
  /// default picture stands while it loads, and for an address that is none or not on the web.
  void UpdatePlayerPortrait(const std::string& url);
  /// The picture shown when the player has none (the chosen avatar, the general one of a rival).
  void SetDefaultPortrait(const std::string& sprite);
  void DisableBothBoosterHolders();
  void DisableActionCountIcons(bool disabled);
  void UpdateActionCount(int movesLeft);
  void MoveCounterGlow(int move, bool enabled);
  void UpdateTimerRatio(float ratio);
  void UpdateTimerTextAlmostOver(int secondsLeft, int impendingSeconds);

  PVPGaugeView& ColorBombGaugeView() { return *_colorBombGaugeView; }
  PVPGaugeView& BoosterGaugeView() { return *_boosterGaugeView; }
  engine::Node& Move1Container() { return *_move1Container; }
  engine::Node& Move2Container() { return *_move2Container; }
  engine::Node& ScoreToAddContainer() { return *_scoreAddedContainer; }
  engine::Text& ScoreText() { return *_scoreText; }
  engine::Text& ScoreAddedText() { return *_scoreAddedText; }
  engine::Image& Background() { return *_backgroundImage; }
  engine::Node& Move2Empty() { return *_playerMove2IconEmpty; }
  engine::Node& Move2Glow() { return *_playerMove2IconGlow; }
  const PVPTurnParts& Shared() const { return _shared; }
  float TimerRatio() const { return _timerRatio; }
  PVPPlayerPortrait& Portrait() const { return *_playerImage; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  /// Counts `text` up to `target`; `run` numbers the writes to that text.
  engine::Task<> CountUp(engine::Text* text, int target, int* run);

  PVPTurnParts _shared;
  const level::UnitSpriteResolver* _unitSpriteResolver;
  engine::Image* _backgroundImage = nullptr;
  std::vector<engine::Image*> _colorableImages;
  engine::Image* _catCaptainIcon = nullptr;
  engine::Text* _scoreText = nullptr;
  engine::Text* _scoreAddedText = nullptr;
  engine::Text* _playerNameText = nullptr;
  engine::Node* _scoreAddedContainer = nullptr;
  PVPPlayerPortrait* _playerImage = nullptr;
  engine::Node* _playerMove1IconEmpty = nullptr;
  engine::Node* _playerMove1IconDisabled = nullptr;
  engine::Node* _playerMove1IconGlow = nullptr;
  engine::Node* _playerMove2IconEmpty = nullptr;
  engine::Node* _playerMove2IconDisabled = nullptr;
  engine::Node* _playerMove2IconGlow = nullptr;
  engine::Node* _move1Container = nullptr;
  engine::Node* _move2Container = nullptr;
  PVPGaugeView* _colorBombGaugeView = nullptr;
  PVPGaugeView* _boosterGaugeView = nullptr;
  level::ColorType _catColor = level::ColorType::None;
  int _scoreLastAction = 0;
  int _scoreToAdd = 0;
  int _scoreCountRun = 0;
  int _scoreAddedCountRun = 0;
  bool _isViewActive = false;
  float _timerRatio = 0;
  std::string _playerUrl;
};

/// One round pip under the panels: large and lit for the round under way, lit and ticked for
/// rounds played, small and unlit for rounds to come.
class PVPRoundCounterItem : public engine::Node {
 public:
  explicit PVPRoundCounterItem(std::string name);
  void Init();
  void Active();
  void Inactive();
  void Revert();
  engine::Node* Overlay() const { return _overlay; }
  /// Whether the coin shines: the round under way and rounds played.
  bool IsLit() const { return _lit; }

 private:
  void Light(bool lit);

  engine::Image* _pip = nullptr;
  bool _lit = false;
  engine::Node* _overlay = nullptr;
  engine::Node* _rectTransform = nullptr;
};

}  // namespace pvp
