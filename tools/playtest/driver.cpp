#include "driver.h"

#include "core/save_utils.h"
#include "engine/preferences.h"
#include "engine/renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "app/stages/pvp_stage.h"
#include "app/stages/stage_controller.h"
#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/popups/popup.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/container.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/missing_assets.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/text/text.h"
#include "engine/ui/control.h"
#include "level/elements/overlays.h"
#include "level/model/level_ids.h"
#include "level/model/level_model.h"
#include "level/pvp/pvp_level_model.h"
#include "level/tiles/effect_resolver.h"
#include "map/time/energy_counter.h"
#include "map/world/chapter_page_view.h"
#include "platform/social_sdk.h"
#include "player_data/save/user_model.h"
#include "telemetry/analytics/telemetry_clock.h"
#include "tutorial/tutorial_screen.h"
#include "wallet/currencies_controller.h"

namespace playtest {
namespace {

// A step that takes longer than this on the wall clock has hung.
constexpr double kHangSeconds = 120;
constexpr float kSwipeLength = 160;
/// How long a tap waits, at most, for a popup that opened by itself to settle.
constexpr double kPopupSettleSeconds = core::AbstractPopupBase::kSettleSeconds + 0.1;

/// Counts what the game logs at error level or worse, and keeps the latest lines.
class ErrorCounter : public spdlog::sinks::base_sink<std::mutex> {
 public:
  static constexpr size_t kKeptLines = 5000;

  std::vector<std::string> Errors() {
    std::lock_guard lock(mutex_);
    return _errors;
  }
  /// Errors holding `text` are what the step being played must cause: they are not counted.
  void Expect(std::string text) {
    std::lock_guard lock(mutex_);
    _expected.push_back(std::move(text));
  }
  /// Whether one of the kept lines holds `text`.
  bool Logged(const std::string& text) {
    std::lock_guard lock(mutex_);
    for (const auto& line : _lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  /// The kept lines logged since `cursor` lines had been logged in all; moves the cursor on.
  std::vector<std::string> LinesSince(size_t& cursor) {
    std::lock_guard lock(mutex_);
    const size_t first = _logged - _lines.size();
    std::vector<std::string> lines;
    for (size_t i = std::max(cursor, first); i < _logged; ++i) lines.push_back(_lines[i - first]);
    cursor = _logged;
    return lines;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    if (message.level >= spdlog::level::err) {
      std::string line(message.payload.begin(), message.payload.end());
      const bool expected = std::any_of(_expected.begin(), _expected.end(), [&](const auto& text) {
        return line.find(text) != std::string::npos;
      });
      if (!expected) _errors.push_back(std::move(line));
    }
    _lines.emplace_back(message.payload.begin(), message.payload.end());
    ++_logged;
    if (_lines.size() > kKeptLines) _lines.pop_front();
  }
  void flush_() override {}

 private:
  std::vector<std::string> _errors;
  std::vector<std::string> _expected;
  std::deque<std::string> _lines;
  size_t _logged = 0;
};

/// The seconds played by every game of the process on the windowless clock, one after the other.
/// The telemetry's real time since the start follows it: a player needs that long for what the
/// driver plays in far less wall time, and the event uploader waits its pause between two sends in
/// real time, so on the wall clock the records of a whole journey would pile up unsent.
/// Written by the main thread only; read wherever telemetry asks the time.
std::atomic<double>& PlayedSeconds() {
  static std::atomic<double> seconds = 0;
  return seconds;
}

void FollowPlayedSecondsInTelemetry() {
  static const bool set = [] {
    telemetry::TelemetryClock::SetRealtimeSinceStartup([] { return PlayedSeconds().load(); });
    return true;
  }();
  (void)set;
}

std::shared_ptr<ErrorCounter>& Counter() {
  static std::shared_ptr<ErrorCounter> counter = [] {
    auto sink = std::make_shared<ErrorCounter>();
    spdlog::default_logger()->sinks().push_back(sink);
    return sink;
  }();
  return counter;
}

void Walk(engine::Node& node, const std::function<void(engine::Node&)>& visit) {
  if (!node.IsActiveInHierarchy()) return;
  visit(node);
  for (engine::Node* child : node.Children()) Walk(*child, visit);
}

void WalkScenes(const std::function<void(engine::Node&)>& visit) {
  for (engine::Scene* scene : engine::SceneManager::Current().Loaded()) {
    for (engine::Node* top : scene->Root().Children()) Walk(*top, visit);
  }
}

bool Matches(const engine::Node& node, const std::string& name) {
  if (name.find('/') == std::string::npos) return node.Name() == name;
  const std::string path = node.Path();
  return path.size() >= name.size() &&
         path.compare(path.size() - name.size(), name.size(), name) == 0 &&
         (path.size() == name.size() || path[path.size() - name.size() - 1] == '/');
}

/// Where a node's centre is on the reference screen, through the camera that shows it.
std::optional<glm::vec2> ScreenPoint(const engine::Node& node, glm::vec2 world) {
  auto cameras = engine::Camera::Enabled();
  for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
    if ((*it)->Shows(node.Layer())) return (*it)->WorldToScreen(world);
  }
  if (cameras.empty()) return engine::Camera::Fallback().WorldToScreen(world);
  return std::nullopt;
}

std::optional<glm::vec2> ScreenCentre(const engine::Node& node) {
  return ScreenPoint(node, node.LocalToWorld(node.LocalRect().Center()));
}

std::string TextOf(engine::Node& node) {
  if (auto* text = dynamic_cast<engine::Text*>(&node)) return text->PlainText();
  if (auto* label = node.FindOfType<engine::Text>()) return label->PlainText();
  return {};
}

}  // namespace

Driver::Driver(Options options) : _options(std::move(options)) {
  Counter();
  FollowPlayedSecondsInTelemetry();
  // Failing servers make the game log errors by design: the run is judged by what it reaches,
  // besides missing assets and hangs.
  if (_options.FailOneRequestIn > 0) ExpectError("");
  if (_options.DataDir.empty()) {
    char pattern[] = "/tmp/tarnwick-playtest-XXXXXX";
    if (!mkdtemp(pattern)) throw StepFailure("cannot make a temporary data folder");
    _tempDir = pattern;
    _options.DataDir = _tempDir;
  }
  if (_options.ConsentGiven || _options.SocialSignIn) {
    engine::Preferences prefs(_options.DataDir / "preferences.json");
    if (_options.ConsentGiven) prefs.SetInt(core::prefs::PolicyPopup, 1);
    if (_options.SocialSignIn) {
      prefs.SetString(platform::FacebookSdk::kLoginPreference,
                      platform::SocialPersonas().front().Id);
    }
    prefs.Save();
  }
  app::GameOptions game;
  game.DataDir = _options.DataDir;
  game.Windowless = !_options.Window;
  game.BackendUrl = _options.BackendUrl;
  game.Dev = _options.Dev;
  game.Link = _options.Link;
  game.FailOneRequestIn = _options.FailOneRequestIn;
  _game = std::make_unique<app::Game>(game);
  const std::string problem = _game->Start();
  if (!problem.empty() && _options.Window) throw StepFailure("no window: " + problem);
  Advance(0.5);
}

Driver::~Driver() {
  _shots.reset();
  _game.reset();
  if (!_tempDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(_tempDir, ignored);
  }
}

void Driver::Frame() {
  const engine::Scheduler& scheduler = _game->GetApp().GetScheduler();
  const double before = scheduler.Seconds();
  if (!_game->GetApp().RunFrame()) throw StepFailure("the game quit");
  if (_options.LoadTextures) _game->GetApp().LoadFrameTextures();
  AddPlayedSeconds(scheduler.Seconds() - before);
}

void Driver::Advance(double seconds) {
  engine::Scheduler& scheduler = _game->GetApp().GetScheduler();
  const double until = scheduler.Seconds() + seconds;
  const auto start = std::chrono::steady_clock::now();
  while (scheduler.Seconds() < until - 1e-9) {
    Frame();
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
        kHangSeconds) {
      throw StepFailure("the game hung");
    }
  }
  CheckHealth();
}

engine::Node* Driver::FindVisible(const std::string& name) const {
  engine::Node* found = nullptr;
  WalkScenes([&](engine::Node& node) {
    if (found || !Matches(node, name)) return;
    if (auto* visual = dynamic_cast<engine::Visual*>(&node); visual && !visual->IsShown()) return;
    found = &node;
  });
  return found;
}

engine::Node& Driver::WaitFor(const std::string& name, double seconds) {
  engine::Scheduler& scheduler = _game->GetApp().GetScheduler();
  const double until = scheduler.Seconds() + seconds;
  const auto start = std::chrono::steady_clock::now();
  while (true) {
    if (engine::Node* node = FindVisible(name)) return *node;
    if (scheduler.Seconds() >= until) throw StepFailure("never saw " + name);
    Frame();
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
        kHangSeconds) {
      throw StepFailure("the game hung waiting for " + name);
    }
  }
}

void Driver::WaitText(const std::string& name, const std::string& text, double seconds) {
  engine::Scheduler& scheduler = _game->GetApp().GetScheduler();
  const double until = scheduler.Seconds() + seconds;
  std::string shown;
  while (true) {
    if (engine::Node* node = FindVisible(name)) {
      shown = TextOf(*node);
      shown.erase(0, std::min(shown.size(), shown.find_first_not_of(' ')));
      shown.erase(shown.find_last_not_of(' ') + 1);
      if (shown == text) return;
    }
    if (scheduler.Seconds() >= until) {
      throw StepFailure(name + " never showed \"" + text + "\" (last \"" + shown + "\")");
    }
    Frame();
  }
}

void Driver::PlayHintsUntil(const std::string& name, double seconds) {
  PlayHintsWhile([&] { return !FindVisible(name); }, seconds);
  if (!FindVisible(name)) throw StepFailure("never saw " + name + " while playing the hints");
}

void Driver::PlayHintsUntilLog(const std::string& text, double seconds) {
  PlayHintsWhile([&] { return !Counter()->Logged(text); }, seconds);
  if (!Counter()->Logged(text)) throw StepFailure("never logged " + text + " while playing");
}

void Driver::PlayHintsWhile(const std::function<bool()>& going, double seconds) {
  constexpr double kPause = 0.5;
  // A swiped move plays out before the hint of the next one is searched.
  constexpr double kSettleSeconds = 3;
  double sinceSwipe = kSettleSeconds;
  for (double waited = 0; waited < seconds; waited += kPause, sinceSwipe += kPause) {
    if (!going()) return;
    auto* match = dynamic_cast<level::PVPLevelModel*>(PlayedModel());
    const bool playersTurn =
        match && match->CurrentPlayer() && match->CurrentPlayer()->IsLocalPlayer;
    if (playersTurn && sinceSwipe >= kSettleSeconds &&
        match->TemporaryDataContainer().Tip.ElementMapIndex) {
      SwipeHint();
      sinceSwipe = 0;
    }
    Advance(kPause);
  }
}

void Driver::WaitForLog(const std::string& text, double seconds) {
  // Work on other threads logs too, so the limit is wall time, not the game's clock.
  const auto start = std::chrono::steady_clock::now();
  while (!Counter()->Logged(text)) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) {
      throw StepFailure("never logged " + text);
    }
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<std::string> Driver::LogSince(size_t& cursor) const {
  return Counter()->LinesSince(cursor);
}

void Driver::WaitGone(const std::string& name, double seconds) {
  engine::Scheduler& scheduler = _game->GetApp().GetScheduler();
  const double until = scheduler.Seconds() + seconds;
  const auto start = std::chrono::steady_clock::now();
  while (FindVisible(name)) {
    if (scheduler.Seconds() >= until) throw StepFailure(name + " stayed");
    Frame();
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
        kHangSeconds) {
      throw StepFailure("the game hung waiting for " + name + " to go");
    }
  }
  CheckHealth();
}

std::string Driver::Locate(const std::string& name) {
  engine::Node& node = WaitFor(name, 5);
  const auto centre = ScreenCentre(node);
  if (!centre) throw StepFailure(name + " is shown by no camera");
  const glm::vec2 window = _game->GetApp().GetScreen().ReferenceToWindow(*centre);
  return name + " at " + std::to_string(static_cast<int>(window.x)) + " " +
         std::to_string(static_cast<int>(window.y));
}

void Driver::Show(const std::string& entry) {
  for (const auto& candidate : GalleryEntries()) {
    if (candidate.Name == entry) {
      candidate.Show(*this);
      Advance(0.5);
      return;
    }
  }
  throw StepFailure("no gallery entry " + entry);
}

void Driver::Publish(const std::string& event) {
  auto& bus = _game->Services().Resolve<core::EventAggregator>();
  if (event == "map-shown") {
    bus.SendEvent(core::MapShownEvent{});
  } else if (event == "soft-relaunch") {
    bus.SendEvent(core::SoftRelaunchingEvent{});
  } else if (event == "session-expired") {
    bus.SendEvent(core::SessionTokenExpiredEvent{});
  } else {
    throw StepFailure("no such event: " + event);
  }
  Advance(0.1);
}

void Driver::ExpectFocus(bool focused) {
  // The window system may pass a focus change on a little later (X11 waits a fifth of a second).
  for (int tries = 0; tries < 20; ++tries) {
    Advance(0.1);
    if (_game->GetApp().GetInput().HasFocus() == focused) return;
  }
  throw StepFailure(focused ? "the window has no focus" : "the window still has the focus");
}

void Driver::Tap(const std::string& name) {
  engine::Node* shown = &WaitFor(name, 5);
  // A popup that opened by itself takes taps only once it has settled; a person sees it first.
  const engine::Scheduler& scheduler = _game->GetApp().GetScheduler();
  const double settled = scheduler.Seconds() + kPopupSettleSeconds;
  while (!shown->IsInteractableInHierarchy() && scheduler.Seconds() < settled) {
    Frame();
    shown = &WaitFor(name, 5);
  }
  engine::Node& node = *shown;
  const auto centre = ScreenCentre(node);
  if (!centre) throw StepFailure(name + " is shown by no camera");
  engine::Input& input = _game->GetApp().GetInput();
  engine::Node* hit = input.HitTest(*centre);
  if (!hit || !hit->IsUnder(node)) {
    throw StepFailure(name + " cannot be pressed: " +
                      (hit ? hit->Path() + " covers it" : "nothing is hit there"));
  }
  if (!node.IsInteractableInHierarchy()) throw StepFailure(name + " is disabled");
  input.PointerDown(*centre);
  Frame();
  input.PointerUp(*centre);
  Advance(0.1);
}

void Driver::DoubleTap(const std::string& name) {
  engine::Node& node = WaitFor(name, 5);
  const auto centre = ScreenCentre(node);
  if (!centre) throw StepFailure(name + " is shown by no camera");
  Tap(name);
  // Tap has waited 0.1 s after the first tap: a quick finger's second one.
  engine::Input& input = _game->GetApp().GetInput();
  input.PointerDown(*centre);
  Frame();
  input.PointerUp(*centre);
  Advance(0.1);
}

void Driver::TapLink(const std::string& name, const std::string& id) {
  engine::Node& node = WaitFor(name, 5);
  auto* text = dynamic_cast<engine::Text*>(&node);
  if (!text) throw StepFailure(name + " is no text");
  const auto& links = text->Layout().Links;
  const auto link = std::find_if(links.begin(), links.end(),
                                 [&](const engine::LinkBox& box) { return box.Id == id; });
  if (link == links.end()) throw StepFailure(name + " has no link " + id);
  const auto point =
      ScreenPoint(node, text->LocalToWorld(text->LocalRect().Min + link->Box.Center()));
  if (!point) throw StepFailure(name + " is shown by no camera");
  engine::Input& input = _game->GetApp().GetInput();
  engine::Node* hit = input.HitTest(*point);
  if (!hit || !(hit->IsUnder(node) || node.IsUnder(*hit))) {
    throw StepFailure("the link " + id + " of " + name + " cannot be pressed: " +
                      (hit ? hit->Path() + " covers it" : "nothing is hit there"));
  }
  input.PointerDown(*point);
  Frame();
  input.PointerUp(*point);
  Advance(0.1);
}

bool Driver::CanTap(const std::string& name) const {
  engine::Node* node = FindVisible(name);
  if (!node || !node->IsInteractableInHierarchy()) return false;
  const auto centre = ScreenCentre(*node);
  if (!centre) return false;
  engine::Node* hit = _game->GetApp().GetInput().HitTest(*centre);
  return hit && hit->IsUnder(*node);
}

void Driver::RefillEnergy() {
  auto* wallet = _game->Services().TryResolve<wallet::CurrenciesController>();
  auto* energy = _game->Services().TryResolve<map::EnergyCounter>();
  if (!wallet || !energy) throw StepFailure("the game keeps no energy");
  wallet->SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                      level::RewardDataEntityTypes::Energy, energy->MaxEnergy, true);
  Advance(0.5);
}

std::optional<int> Driver::PlayedLevel() {
  auto* holder = dynamic_cast<app::ILevelModelHolder*>(
      _game->Services().Resolve<app::StageController>().Stage());
  level::LevelModel* model = holder ? holder->GetLevelModel() : nullptr;
  if (!model) return std::nullopt;
  return model->LevelId;
}

std::optional<std::string> Driver::NextLevelButton() const {
  auto* user = _game->Services().TryResolve<player_data::UserModel>();
  if (!user || user->GetLastLevelPassedId() < 0) return std::nullopt;
  // The page on screen is the opened chapter's; another chapter's button of that index is
  // another level.
  if (level::LevelUtils::GetChapterIndexFromId(user->GetLastLevelPassedId()) !=
      user->GetCurrentOpenedChapter()) {
    return std::nullopt;
  }
  const int index = level::LevelUtils::GetLevelIndexFromId(user->GetLastLevelPassedId());
  for (const char* format :
       {map::ChapterPageView::kButtonFormat, map::ChapterPageView::kBossButtonFormat}) {
    std::string name = fmt::format(fmt::runtime(format), index);
    if (Shows(name)) return name;
  }
  return std::nullopt;
}

void Driver::Swipe(float x, float y, const std::string& direction) {
  glm::vec2 delta{0, 0};
  if (direction == "up") {
    delta = {0, -kSwipeLength};
  } else if (direction == "down") {
    delta = {0, kSwipeLength};
  } else if (direction == "left") {
    delta = {-kSwipeLength, 0};
  } else if (direction == "right") {
    delta = {kSwipeLength, 0};
  } else {
    throw StepFailure("no such direction: " + direction);
  }
  _game->GetApp().GetInput().Swipe({x, y}, glm::vec2(x, y) + delta);
  Advance(0.1);
}

level::LevelModel* Driver::PlayedModel() const {
  auto* stage = _game->Services().Resolve<app::StageController>().Stage();
  // A PVP match's board, whose hint the player may follow on the player's turns.
  if (auto* match = dynamic_cast<app::PVPStage*>(stage)) return match->LevelModel();
  auto* holder = dynamic_cast<app::ILevelModelHolder*>(stage);
  return holder ? holder->GetLevelModel() : nullptr;
}

glm::vec2 Driver::ScreenOfCell(level::GridCell cell) {
  engine::Node* elements = nullptr;
  WalkScenes([&](engine::Node& node) {
    if (!elements && node.Name() == "ElementsHolder") elements = &node;
  });
  if (!elements) throw StepFailure("the level has no board");
  const glm::vec2 world = elements->LocalToWorld(glm::vec2(cell.X, cell.Y));
  // The camera of the board's own scene shows it.
  std::optional<glm::vec2> screen;
  for (engine::Camera* camera : engine::Camera::Enabled()) {
    if (camera->GetScene() == elements->GetScene() && camera->Shows(elements->Layer())) {
      screen = camera->WorldToScreen(world);
    }
  }
  if (!screen) throw StepFailure("the board is shown by no camera");
  return *screen;
}

void Driver::SwipeCell(level::GridCell from, level::GridCell direction) {
  const std::optional<glm::vec2> screen = ScreenOfCell(from);
  // The board's rows grow upwards, the screen's downwards.
  const char* way = direction.X > 0   ? "right"
                    : direction.X < 0 ? "left"
                    : direction.Y > 0 ? "up"
                                      : "down";
  std::cout << "swipe: " << way << " from " << from.X << "," << from.Y << " at "
            << static_cast<int>(screen->x) << " " << static_cast<int>(screen->y) << std::endl;
  Swipe(screen->x, screen->y, way);
}

void Driver::SwipeHint() {
  level::LevelModel* model = PlayedModel();
  if (!model) throw StepFailure("no level is being played");
  const level::TipElement& tip = model->TemporaryDataContainer().Tip;
  if (!tip.ElementMapIndex) throw StepFailure("the level shows no hint");
  SwipeCell({tip.ElementMapIndex->X - tip.Direction.X, tip.ElementMapIndex->Y - tip.Direction.Y},
            tip.Direction);
}

bool Driver::SwipeTutorialTip() {
  level::LevelModel* model = PlayedModel();
  if (!model || !model->TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked) return false;
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      const level::Tile* tile = model->GetGeneralTile(row, column);
      if (!tile || !tile->CurrentItem) continue;
      auto tip = level::EffectResolverUtil::GetItemOverlay<level::BlockedAdditionalOverlay>(
          *tile->CurrentItem);
      auto cover =
          level::EffectResolverUtil::GetItemOverlay<level::BlockedOverlay>(*tile->CurrentItem);
      if (!tip || tip->TipDirection == level::Direction::None) continue;
      if (cover && cover->IsCurrentBlocked) continue;
      level::GridCell way{0, 0};
      switch (tip->TipDirection) {
        case level::Direction::Left:
          way = {-1, 0};
          break;
        case level::Direction::Right:
          way = {1, 0};
          break;
        case level::Direction::Up:
          way = {0, 1};
          break;
        case level::Direction::Down:
          way = {0, -1};
          break;
        default:
          continue;
      }
      SwipeCell(tile->IndexInMatrix, way);
      return true;
    }
  }
  return false;
}

std::optional<std::string> Driver::LiftedLessonControl() {
  constexpr std::string_view kLifted = "control PopupRoot/TutorialScreen/Panel/Background/";
  for (const std::string& line : Ui()) {
    if (!line.starts_with(kLifted)) continue;
    std::string path = line.substr(std::string_view("control PopupRoot/").size());
    if (path.ends_with("ColorBomb/UseBomb") || path.ends_with("/Hint") ||
        path.ends_with("/SlotsOpen") || path.find("HudBooster") != std::string::npos) {
      return path;
    }
  }
  return std::nullopt;
}

std::vector<level::GridCell> Driver::OpenCells() {
  std::vector<level::GridCell> units;
  std::vector<level::GridCell> others;
  level::LevelModel* model = PlayedModel();
  if (!model) return units;
  for (int row = 0; row < model->Height(); ++row) {
    for (int column = 0; column < model->Width(); ++column) {
      const level::Tile* tile = model->TryGetTile(row, column);
      if (!tile || !tile->CurrentItem) continue;
      auto cover =
          level::EffectResolverUtil::GetItemOverlay<level::BlockedOverlay>(*tile->CurrentItem);
      if (cover && cover->IsCurrentBlocked) continue;
      const bool unit = tile->CurrentItem->IsSwipeable() &&
                        tile->CurrentItem->ElementType() == level::ElementType::Standard;
      (unit ? units : others).push_back(tile->IndexInMatrix);
    }
  }
  units.insert(units.end(), others.begin(), others.end());
  return units;
}

void Driver::PrintUi() const {
  // What held the player up, for the failure that follows.
  for (const std::string& line : Ui()) std::cout << line << "\n";
}

const char* Driver::TutorialPopupClose() {
  for (const char* close : {"UnitUnlockedPopup/Panel/Confirm", "BoosterUnlockedPopup/Panel/Confirm",
                            "MentorRewardPopup/Panel/Ok", "HintPopup/Panel/GotIt"}) {
    if (CanTap(close)) return close;
  }
  return nullptr;
}

bool Driver::TapTutorialPaw() {
  tutorial::TutorialUIPointer* paw = nullptr;
  // Only shown nodes are walked, so a paw found is on screen.
  WalkScenes([&](engine::Node& node) {
    if (!paw) paw = dynamic_cast<tutorial::TutorialUIPointer*>(&node);
  });
  if (!paw || !paw->Parent()) return false;
  engine::Node& target = *paw->Parent();
  engine::Input& input = _game->GetApp().GetInput();
  if (const auto centre = ScreenCentre(target); centre && target.IsInteractableInHierarchy()) {
    if (engine::Node* hit = input.HitTest(*centre); hit && hit->IsUnder(target)) {
      TapAt(*centre);
      return true;
    }
  }
  // A paw whose taps the overlay takes (the building's claim) is pressed where it stands.
  if (!paw->IsPointerActive()) return false;
  const auto spot = ScreenCentre(*paw);
  if (!spot) return false;
  TapAt(*spot);
  return true;
}

bool Driver::FollowHintsUntil(const std::string& name, int moves,
                              const std::function<void(const std::string&)>& shot,
                              const std::function<void()>& replayed, int mostTries,
                              int triesBefore) {
  auto picture = [&](const std::string& what) {
    if (shot) shot(what);
  };
  constexpr double kPause = 0.5;
  // A hint is searched for as the player's turn begins and stays until the next turn's search,
  // so a swipe waits until the last one was counted and the board had time to settle.
  constexpr double kSettleSeconds = 3;
  constexpr double kLimitSeconds = 600;
  // Hints are not the best moves: now and then they lose a level, which the player plays again.
  constexpr const char* kGiveUpMoves = "PreLoosePopup/Panel/Buttons/Cancel";
  // A level lost at its gate (a ram broke through) is given up the same way.
  constexpr const char* kGiveUpGate = "FixGatePopup/Panel/Buttons/Cancel";
  constexpr const char* kPlayAgain = "LoosePopup/Panel/Buttons/Restart";
  auto currentModel = [this] { return PlayedModel(); };
  int swiped = 0;
  int movesBefore = -1;
  int tries = triesBefore + 1;
  _levelTries = tries;
  double sinceSwipe = kSettleSeconds;
  for (double waited = 0; waited < kLimitSeconds; waited += kPause) {
    bool shown = false;
    WalkScenes([&](engine::Node& node) { shown = shown || Matches(node, name); });
    if (shown) return true;
    level::LevelModel* model = currentModel();
    // A replay short of energy whose shop closed without it goes back to the map.
    if (replayed && !model && Shows("MapHUDPopup/Panel")) return false;
    if (model && movesBefore >= 0 && model->LooseProvider().TurnsCount < movesBefore) {
      // The move counted: its turn plays out now. Only moves count against the limit; a swipe
      // made while a long turn (a boss's, say) was still playing out changes nothing.
      movesBefore = -1;
      ++swiped;
      sinceSwipe = 0;
    }
    // A tutorial waits for the player: its mentor's OK, the popups it opens over the level (a
    // new cat, a buff), or the swipe that its tip shows.
    if (CanTap(kTutorialOk)) {
      Tap(kTutorialOk);
      Advance(kPause);
      continue;
    }
    if (const char* close = TutorialPopupClose()) {
      Tap(close);
      Advance(kPause);
      continue;
    }
    if (CanTap(kGiveUpMoves) || CanTap(kGiveUpGate)) {
      picture("level_lost");
      Tap(CanTap(kGiveUpMoves) ? kGiveUpMoves : kGiveUpGate);
      Advance(kPause);
      continue;
    }
    // A replay short of energy opens the energy shop over the lost level: it is answered where
    // the level's start is, and the level then starts again.
    if (replayed && Shows("EnergyShopPopup/Panel")) {
      picture("energy_shop_replay");
      replayed();
      continue;
    }
    if (CanTap(kPlayAgain)) {
      if (tries >= mostTries) {
        PrintUi();
        throw StepFailure(name + " not shown: the level was lost " + std::to_string(tries) +
                          " times");
      }
      ++tries;
      _levelTries = tries;
      Tap(kPlayAgain);
      Advance(kPause);
      if (replayed) replayed();
      // A fresh try: its own moves and its own time.
      swiped = 0;
      movesBefore = -1;
      sinceSwipe = kSettleSeconds;
      waited = 0;
      continue;
    }
    // A lesson that lifts the hint button, the colour bomb or a booster above the dim: the hint is
    // pressed; the bomb or booster is picked, aimed at what the board leaves open (a unit first,
    // then an enemy, until the confirmation can be pressed) and confirmed.
    if (const std::optional<std::string> lifted = LiftedLessonControl()) {
      picture("lesson_lifted");
      Tap(*lifted);
      Advance(kPause);
      // The slot machine that the lesson opens is played as at the level's start.
      if (lifted->ends_with("/SlotsOpen")) {
        if (replayed) replayed();
        continue;
      }
      if (lifted->find("/Hint") == std::string::npos) {
        picture("lesson_aim");
        for (const level::GridCell cell : OpenCells()) {
          TapAt(ScreenOfCell(cell));
          Advance(kPause);
          if (CanTap(kBoosterConfirm)) break;
        }
        picture("lesson_aimed");
        if (CanTap(kBoosterConfirm)) Tap(kBoosterConfirm);
        Advance(kPause);
      }
      continue;
    }
    if (model && model->LooseProvider().TurnsCount > 0 && sinceSwipe >= kSettleSeconds &&
        model->TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked) {
      if (SwipeTutorialTip()) {
        movesBefore = model->LooseProvider().TurnsCount;
        sinceSwipe = 0;
      }
      Advance(kPause);
      sinceSwipe += kPause;
      continue;
    }
    if (model && model->TemporaryDataContainer().Tip.ElementMapIndex &&
        model->LooseProvider().TurnsCount > 0 && sinceSwipe >= kSettleSeconds) {
      if (swiped == moves) {
        PrintUi();
        throw StepFailure(name + " not shown after " + std::to_string(moves) + " moves");
      }
      movesBefore = model->LooseProvider().TurnsCount;
      SwipeHint();
      sinceSwipe = 0;
    }
    Advance(kPause);
    sinceSwipe += kPause;
  }
  PrintUi();
  throw StepFailure(name + " not shown while following the hints");
}

void Driver::Key(const std::string& key) {
  if (key != "escape" && key != "back") throw StepFailure("no such key: " + key);
  _game->GetApp().GetInput().KeyDown({.Code = engine::Key::Back});
  Advance(0.1);
}

void Driver::Type(const std::string& text) {
  _game->GetApp().GetInput().TextInput(text);
  Advance(0.1);
}

std::string Driver::ShownText(const std::string& name) const {
  engine::Node* node = FindVisible(name);
  return node ? TextOf(*node) : std::string();
}

void Driver::Expect(const std::string& name, const std::string& text) {
  engine::Node& node = WaitFor(name, 5);
  // Spaces around the text (an inline icon's, a blank prefix's) are not what a script checks.
  std::string shown = TextOf(node);
  shown.erase(0, std::min(shown.size(), shown.find_first_not_of(' ')));
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (shown != text) throw StepFailure(name + " shows \"" + shown + "\", not \"" + text + "\"");
}

void Driver::Shot(const std::filesystem::path& file) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  if (_options.ShotSize == glm::ivec2(0)) {
    if (!_game->GetApp().SaveScreenshot(file.string()))
      throw StepFailure("no screenshot " + file.string());
    return;
  }
  if (!_shots) _shots = engine::Renderer::Offscreen(_options.ShotSize);
  engine::Screen screen = _game->GetApp().GetScreen();
  screen.SetWindowSize(_shots->OutputSize());
  engine::DrawList list;
  _shots->BuildFrame(_game->GetApp().Scenes(), list);
  _shots->Draw(list, screen);
  if (!_shots->SavePng(file.string())) throw StepFailure("no screenshot " + file.string());
}

std::vector<std::string> Driver::Ui() const {
  std::vector<std::string> lines;
  WalkScenes([&](engine::Node& node) {
    if (auto* text = dynamic_cast<engine::Text*>(&node)) {
      if (text->IsShown() && !text->PlainText().empty()) {
        lines.push_back("text " + node.Path() + " \"" + text->PlainText() + "\"");
      }
    } else if (auto* control = dynamic_cast<engine::Control*>(&node)) {
      lines.push_back(std::string(control->IsEnabled() ? "control " : "disabled ") + node.Path());
    }
  });
  return lines;
}

std::vector<glm::vec2> Driver::PressablePoints() const {
  std::vector<glm::vec2> points;
  engine::Input& input = _game->GetApp().GetInput();
  WalkScenes([&](engine::Node& node) {
    auto* control = dynamic_cast<engine::Control*>(&node);
    if (!control || !control->IsEnabled() || !node.IsInteractableInHierarchy()) return;
    const auto centre = ScreenCentre(node);
    if (!centre) return;
    engine::Node* hit = input.HitTest(*centre);
    if (hit && hit->IsUnder(node)) points.push_back(*centre);
  });
  return points;
}

void Driver::TapAt(glm::vec2 point) {
  _game->GetApp().GetInput().Tap(point);
  Advance(0.1);
}

void Driver::SetFocus(bool focused) {
  _game->GetApp().GetInput().FocusChanged(focused);
  Advance(0.1);
}

std::vector<std::string> Driver::ShownPopups() const {
  std::vector<std::string> shown;
  WalkScenes([&](engine::Node& node) {
    if (auto* popup = dynamic_cast<core::AbstractPopupBase*>(&node); popup && popup->IsShowed()) {
      shown.push_back(node.Name());
    }
  });
  return shown;
}

void Driver::CheckHealth() const { CheckProcessHealth(); }

void Driver::ExpectError(const std::string& text) { Counter()->Expect(text); }

void AddPlayedSeconds(double seconds) {
  PlayedSeconds().store(PlayedSeconds().load() + std::max(seconds, 0.0));
}

void WatchProcessHealth() { Counter(); }

void ExpectProcessError(const std::string& text) { Counter()->Expect(text); }

void CheckProcessHealth() {
  if (auto missing = engine::MissingAssets(); !missing.empty()) {
    throw StepFailure("missing asset: " + missing.front());
  }
  if (auto errors = Counter()->Errors(); !errors.empty()) {
    throw StepFailure("error logged: " + errors.front());
  }
}

GalleryRegistrar::GalleryRegistrar(std::string name, void (*show)(Driver& driver)) {
  GalleryEntries().push_back({std::move(name), show});
}

std::vector<GalleryEntry>& GalleryEntries() {
  static std::vector<GalleryEntry> entries;
  return entries;
}

}  // namespace playtest
