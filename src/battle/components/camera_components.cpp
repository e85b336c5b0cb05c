/*
 * Flies the main camera and the one over the UI along the level's path at the start, and to the
 * next camera point on a stage change. Each component subscribes to the skip tap in StartRun,
 * starts its tweens in Run and waits on an awaiter that a tween's completion releases, then
 * unsubscribes in EndRun. A skip replaces the running tween with a shorter one, and the awaiter
 * must still be released exactly once.
 */
#include "battle/components/camera_components.h"

#include <glm/geometric.hpp>

#include "engine/app.h"
#include "engine/camera.h"
#include "engine/node_tweens.h"

namespace battle {

namespace {

// Without a camera the position reads as the origin.
glm::vec3 PositionOf(const engine::Camera* camera) {
  return camera ? camera->WorldPosition() : glm::vec3(0);
}

void Place(engine::Camera* camera, glm::vec3 point) {
  if (camera) camera->SetWorldPosition(point);
}

/// A move of the camera, or a plain wait of the same length when the scene has no such camera,
/// so that the battle's timing does not depend on what is drawn.
engine::Tween Move(const engine::Owner& owner, engine::Camera* camera, glm::vec3 to,
                   double seconds) {
  if (!camera) {
    engine::Sequence wait(owner);
    wait.AppendInterval(seconds);
    return wait;
  }
  // Only x and y are handed to the tween, unlike Place, which sets the depth as well. Linear
  // easing keeps the speed even over the whole leg.
  return engine::MoveTo(*camera, glm::vec2(to), seconds).SetEase(engine::Ease::Linear);
}

// A distance of 4 units takes 0.6 seconds.
double FlightSeconds(glm::vec3 from, glm::vec3 to) {
  return static_cast<double>(glm::distance(from, to)) * CameraFlight::kSecondsPerUnit;
}

}  // namespace

float CameraFlight::OrthographicSizeFor(int width, int height) {
  // A 1080 by 1920 window has a ratio of about 1.78 and gets 7.25; 1080 by 2400 has about 2.22 and
  // gets 9.
  const float ratio = static_cast<float>(height) / static_cast<float>(width);
  return ratio >= 2.0f ? kTallOrthographicSize : kOrthographicSize;
}

engine::Camera* CameraFlight::Main() { return engine::Camera::Main(); }
engine::Camera* CameraFlight::OverUi() { return engine::Camera::FindByTag(kOverUiCameraTag); }

InitialCameraComponent::InitialCameraComponent(level::IMissionDataContainer& container)
    : missionContainer(container) {}

void InitialCameraComponent::UnSubscribe() {
  // The flag lets EndRun and an outside caller both unsubscribe; the second call does nothing.
  if (_subscribed) _eventAggregator.Remove(*this, &InitialCameraComponent::OnSkip);
  _subscribed = false;
}

engine::Task<> InitialCameraComponent::StartRun() {
  // This size stands in when no app is running and gives the smaller camera size.
  glm::ivec2 window{1080, 1920};
  if (engine::App* app = engine::App::CurrentOrNull()) window = app->GetScreen().WindowSize();
  const float size = CameraFlight::OrthographicSizeFor(window.x, window.y);
  engine::Camera* main = CameraFlight::Main();
  engine::Camera* overUi = CameraFlight::OverUi();
  if (main) main->SetOrthographicSize(size);
  if (overUi) overUi->SetOrthographicSize(size);
  _path = missionContainer.GetCameraPath();
  // Both cameras jump to the first point before Run, whose legs start from there. With an empty
  // path they stay where they are.
  if (!_path.empty()) {
    Place(main, _path.front());
    Place(overUi, _path.front());
  }
  _eventAggregator.Add(*this, &InitialCameraComponent::OnSkip);
  _subscribed = true;
  return BaseComponent::StartRun();
}

engine::Task<> InitialCameraComponent::Run() {
  // One point is no flight. _hasSequence then stays false, so a skip tap is ignored.
  if (_path.size() <= 1) co_return;
  engine::Camera* main = CameraFlight::Main();
  engine::Camera* overUi = CameraFlight::OverUi();
  // The wait holds its own reference until the flight (or its skip) gives it back.
  _awaiter.AddRef();
  engine::Sequence sequence(*this);
  for (size_t i = 1; i < _path.size(); ++i) {
    // The time comes from the path points and not from the camera, so it is the same when no
    // camera exists.
    const double seconds = FlightSeconds(_path[i - 1], _path[i]);
    sequence.AppendInterval(CameraFlight::kLegPause);
    sequence.Append(Move(*this, main, _path[i], seconds));
    sequence.Append(Move(*this, overUi, _path[i], seconds));
  }
  // After the last leg the view rests for another half second before the wait ends.
  sequence.AppendInterval(CameraFlight::kLegPause);
  sequence.OnComplete([this] { _awaiter.Release(); });
  _sequence = sequence;
  _hasSequence = true;
  co_await _awaiter;
}

void InitialCameraComponent::OnSkip(SkipClickEvent&) {
  // A tap counts once, and only while the flight is under way.
  if (!_hasSequence || _isSkipped || !_sequence.IsActive()) return;
  _isSkipped = true;
  engine::Camera* main = CameraFlight::Main();
  engine::Camera* overUi = CameraFlight::OverUi();
  const glm::vec3 last = _path.back();
  // The rest is one straight line from where the main camera stands to the last point, leaving out
  // the points between. With 6 units left it takes 0.9 / 3 = 0.3 seconds.
  const double seconds = FlightSeconds(PositionOf(main), last) / CameraFlight::kSkipSpeedUp;
  _sequence.Kill(false);
  engine::Tween mainMove = Move(*this, main, last, seconds);
  Move(*this, overUi, last, seconds);
  // The killed flight no longer gives back the reference that Run took, so this move takes over
  // its one Release; without it Run would wait forever.
  mainMove.OnComplete([this] { _awaiter.Release(); });
}

engine::Task<> InitialCameraComponent::EndRun() {
  UnSubscribe();
  return BaseComponent::EndRun();
}

CameraTransitionComponent::CameraTransitionComponent(level::IMissionDataContainer& container)
    : missionContainer(container) {}

void CameraTransitionComponent::UnSubscribe() {
  if (_subscribed) _eventAggregator.Remove(*this, &CameraTransitionComponent::OnSkip);
  _subscribed = false;
}

engine::Task<> CameraTransitionComponent::StartRun() {
  _eventAggregator.Add(*this, &CameraTransitionComponent::OnSkip);
  _subscribed = true;
  // Reset for each run, so that an earlier skip does not block the next one. _hasTween may remain
  // true from before, but OnSkip also asks whether the tween is active.
  _isSkipped = false;
  return BaseComponent::StartRun();
}

engine::Task<> CameraTransitionComponent::Run() {
  engine::Camera* main = CameraFlight::Main();
  engine::Camera* overUi = CameraFlight::OverUi();
  const glm::vec3 destination = missionContainer.GetCameraDestination();
  const double seconds = FlightSeconds(PositionOf(main), destination);
  // Each run has its own awaiter, and the callback shares its ownership, so it lives as long as
  // either needs it.
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  engine::Sequence sequence(*this);
  sequence.Append(Move(*this, main, destination, seconds));
  // Joined, so both cameras move at the same time.
  sequence.Join(Move(*this, overUi, destination, seconds));
  sequence.OnComplete([awaiter] { awaiter->Release(); });
  _tween = sequence;
  _hasTween = true;
  // Sent before the wait, so listeners hear of the new stage as the move begins and not after it.
  _eventAggregator.SendEvent(StageChangeEvent{});
  co_await *awaiter;
}

void CameraTransitionComponent::OnSkip(SkipClickEvent&) {
  if (_isSkipped || !_hasTween || !_tween.IsActive()) return;
  _isSkipped = true;
  // The rest of the move, three times faster: a shorter move along the same straight line.
  const glm::vec3 destination = missionContainer.GetCameraDestination();
  engine::Camera* main = CameraFlight::Main();
  engine::Camera* overUi = CameraFlight::OverUi();
  // Without a main camera there is no position to measure from, so the time left is read off the
  // tween.
  const double left =
      main ? FlightSeconds(PositionOf(main), destination) : _tween.Duration() - _tween.Elapsed();
  engine::Tween rest = Move(*this, main, destination, left / CameraFlight::kSkipSpeedUp);
  Move(*this, overUi, destination, left / CameraFlight::kSkipSpeedUp);
  engine::Tween original = _tween;
  // Completing the original runs its own callback, which releases the awaiter Run is waiting on.
  rest.OnComplete([original]() mutable { original.Complete(); });
  // Paused and not killed, because it must still be completed above; left running, it would pull
  // the cameras against the faster move.
  _tween.Pause();
}

engine::Task<> CameraTransitionComponent::EndRun() {
  UnSubscribe();
  return BaseComponent::EndRun();
}

}  // namespace battle
