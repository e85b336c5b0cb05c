#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/game.h"
#include "level/grid_cell.h"

namespace level {
class LevelModel;
}

namespace engine {
class Node;
class Renderer;
}  // namespace engine

namespace playtest {

/// A failed step: what the last line reports.
class StepFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The real game, windowless unless asked, in a data folder of its own, driven through the same
/// pointer and key events a player makes. Fails on an unexpected logged error, a missing asset or
/// a hang.
class Driver {
 public:
  struct Options {
    bool Window = false;
    std::filesystem::path DataDir;  // a fresh temporary folder when empty
    /// A player who accepted the terms before: the first start's policy popup stays away.
    bool ConsentGiven = false;
    /// A player signed in with the first persona of the Facebook stand-in: the login offer
    /// stays away.
    bool SocialSignIn = false;
    /// A backend that several games share; empty: each game embeds its own.
    std::string BackendUrl;
    /// A developer start: the setup screen first, then the cheats and developer buttons.
    bool Dev = false;
    /// A deep link that opens the game.
    std::string Link;
    /// The embedded backend answers one request in this many "500 Injected failure"; 0: none.
    /// Logged errors then fail no step: what the game logs of a failed request is expected.
    int FailOneRequestIn = 0;
    /// Windowless, each frame loads the textures that drawing it would, as a window does (and
    /// lets them go with their atlases), so that the memory measured counts them.
    bool LoadTextures = false;
    /// The size in pixels of the window that `Shot` pictures the game in; (0, 0): the reference
    /// screen's. A wide one shows the reference screen letterboxed in it, with what stands past
    /// its sides.
    glm::ivec2 ShotSize{0, 0};
  };
  explicit Driver(Options options);
  ~Driver();

  app::Game& GetGame() { return *_game; }

  /// Runs frames for `seconds` of unscaled game time.
  void Advance(double seconds);
  /// Runs frames until a control named `name` is visible; fails after `seconds` of game time.
  engine::Node& WaitFor(const std::string& name, double seconds = 30);
  /// Runs frames until one of the latest log lines holds `text`; fails after `seconds` of wall
  /// time (the line may come from work on other threads). The limit is that of a hung step: a
  /// loaded machine can take several times a quiet one's wall time for the same game time.
  void WaitForLog(const std::string& text, double seconds = 120);
  /// The log lines since the cursor (0 at the start), oldest first; moves the cursor past them.
  std::vector<std::string> LogSince(size_t& cursor) const;
  /// Runs frames until no control named `name` is visible.
  void WaitGone(const std::string& name, double seconds = 30);
  /// Runs frames until the visible text `name` shows `text`; fails after `seconds` of game time.
  void WaitText(const std::string& name, const std::string& text, double seconds = 60);
  /// In a PVP match, swipes the hinted move whenever it is the player's turn, until a control
  /// named `name` is visible; it never dismisses a mentor message.
  void PlayHintsUntil(const std::string& name, double seconds = 600);
  /// The same, until the game logs TEXT: a moment that shows nothing of its own.
  void PlayHintsUntilLog(const std::string& text, double seconds = 600);
  /// Where the visible control `name` is, in window pixels: "NAME at X Y".
  std::string Locate(const std::string& name);
  /// Brings up a gallery entry's screen.
  void Show(const std::string& entry);
  /// Sends an event of the game's as the feature that owns it would ("map-shown").
  void Publish(const std::string& event);
  /// Fails unless the window has (yes) or lacks (no) the focus.
  void ExpectFocus(bool focused);
  /// Presses the visible control `name` where a finger would: its centre on screen. Fails when it
  /// is missing, covered or disabled.
  void Tap(const std::string& name);
  /// Taps `name`, then at once the same point again, whatever the first tap left there.
  void DoubleTap(const std::string& name);
  /// Presses the link `id` of the visible text `name` at its centre. Fails when the text has no
  /// such link, or something covers it.
  void TapLink(const std::string& name, const std::string& id);
  /// From now on an error logged with `text` in it is expected (the backend is down, say), not a
  /// failure of the run.
  void ExpectError(const std::string& text);
  /// Whether the control `name` is visible, enabled and not covered: a tap would press it.
  bool CanTap(const std::string& name) const;
  /// Whether a node named `name` is visible.
  bool Shows(const std::string& name) const { return FindVisible(name) != nullptr; }
  /// The text of the visible node `name` (or of its label); empty when none is shown.
  std::string ShownText(const std::string& name) const;
  /// Fills the energy to its most, as waiting long enough would.
  void RefillEnergy();
  /// The id of the level being played, if one is.
  std::optional<int> PlayedLevel();
  /// The map's button of the level the player is to play next, when the map shows it.
  std::optional<std::string> NextLevelButton() const;
  /// A swipe from a reference-screen point, 160 pixels in a direction (up, down, left, right).
  void Swipe(float x, float y, const std::string& direction);
  /// Plays the move that the level's hint shows, as a swipe of the hinted unit; fails when no
  /// level is being played or it shows no hint.
  void SwipeHint();
  /// In a blocked tutorial board, swipes the open unit whose tip shows the way; false when none.
  bool SwipeTutorialTip();
  /// The level being played, if any.
  level::LevelModel* PlayedModel() const;
  /// Presses what the tutorial's paw points at (a lifted button, or the spot of a map object
  /// whose tap the overlay takes); false when no paw shows or nothing there can be pressed.
  bool TapTutorialPaw();
  /// The mentor's OK in the tutorial overlay.
  static constexpr const char* kTutorialOk = "SpeechBubble/Ok";
  /// The close button of a popup that a tutorial opens over the level (a new cat or booster, a
  /// buff, the hint), when it can be tapped now; null otherwise.
  const char* TutorialPopupClose();
  /// The hint button, colour bomb, booster or slot machine's button that a lesson lifted above its
  /// dim, if any.
  std::optional<std::string> LiftedLessonControl();
  static constexpr const char* kBoosterConfirm = "BoosterSubmit/BoosterConfirm";
  /// The screen point of a board cell (a whole-grid index) of the level being played.
  glm::vec2 ScreenOfCell(level::GridCell cell);
  /// The cells of the current stage that the board block leaves open, bottom row first: the
  /// player's units, then what else stands there (the enemies a booster may be aimed at).
  std::vector<level::GridCell> OpenCells();
  /// The close of the popup in which the mentor hands over a reward.
  static constexpr const char* kMentorRewardOk = "MentorRewardPopup/Panel/Ok";
  /// Follows the hints, a move every few seconds, until a control named `name` is visible; fails
  /// after `moves` moves of one try (swipes that made none are not counted). A level lost on the
  /// way is played again, as a player would (the offer of more moves declined), up to `mostTries`
  /// tries in all; `replayed` then plays what the level offers before its first move (the energy
  /// shop of a replay short of energy, its slot machine); a lesson that opens the slot machine in
  /// the middle of the level hands it to `replayed` too. `shot`, when given, takes a picture of
  /// each lesson step it answers (named by the step). True once `name` shows; false when, with
  /// `replayed` given, a replay took the player back to the map instead (its energy shop closed
  /// without the energy): the level is then played again from the map, with `triesBefore` the
  /// tries it took so far.
  bool FollowHintsUntil(const std::string& name, int moves,
                        const std::function<void(const std::string&)>& shot = {},
                        const std::function<void()>& replayed = {}, int mostTries = 3,
                        int triesBefore = 0);
  /// How many tries the last `FollowHintsUntil` took (1: won at the first), those before a
  /// return to the map included.
  int LevelTries() const { return _levelTries; }
  void Key(const std::string& key);
  void Type(const std::string& text);
  /// Fails unless the visible node `name` (or its label) shows exactly `text`.
  void Expect(const std::string& name, const std::string& text);
  void Shot(const std::filesystem::path& file);
  /// The visible controls and texts, one a line.
  std::vector<std::string> Ui() const;
  void PrintUi() const;
  /// The screen centres of the visible, enabled controls that a tap there would reach.
  std::vector<glm::vec2> PressablePoints() const;
  /// A tap at a reference-screen point, whatever is there.
  void TapAt(glm::vec2 point);
  /// The window loses or gains the focus, as when the player switches away and back.
  void SetFocus(bool focused);
  /// The names of the popups shown now.
  std::vector<std::string> ShownPopups() const;

  /// Fails when an error was logged or an asset was missing since the start.
  void CheckHealth() const;

 private:
  /// Plays the hinted moves on the player's turns while GOING holds, for SECONDS at most.
  void PlayHintsWhile(const std::function<bool()>& going, double seconds);
  engine::Node* FindVisible(const std::string& name) const;
  void SwipeCell(level::GridCell from, level::GridCell direction);
  void Frame();

  Options _options;
  std::filesystem::path _tempDir;
  int _levelTries = 1;
  std::unique_ptr<app::Game> _game;
  /// Draws the pictures of a shot size of its own; it goes before the game.
  std::unique_ptr<engine::Renderer> _shots;
};

/// Starts counting what the process logs at error level.
void WatchProcessHealth();
/// As Driver::ExpectError, for a process whose game is yet to start.
void ExpectProcessError(const std::string& text);
/// Fails when an error was logged or an asset was missing since WatchProcessHealth.
void CheckProcessHealth();

/// Counts game seconds played by a frame loop of its own (a duel's) in the time played, which the
/// telemetry's real time follows; Driver's frames count by themselves.
void AddPlayedSeconds(double seconds);

/// Runs a script: one command a line; returns the number of steps run.
int RunScript(Driver& driver, std::istream& script);

/// One gallery entry: brings a screen up with believable data.
struct GalleryEntry {
  std::string Name;
  void (*Show)(Driver& driver);
};
/// Every gallery entry, in the order the files registered them.
std::vector<GalleryEntry>& GalleryEntries();
struct GalleryRegistrar {
  GalleryRegistrar(std::string name, void (*show)(Driver& driver));
};

}  // namespace playtest
