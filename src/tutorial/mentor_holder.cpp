#include "tutorial/mentor_holder.h"

#include "core/widgets/widgets.h"
#include "engine/node_tweens.h"

namespace tutorial {
namespace {

constexpr glm::vec2 kPortraitSize{300, 300};
constexpr float kBubbleTextWidth = SpeechBubble::kWidth - 70;
constexpr float kBubbleFontSize = 46;
/// The panel's heights on the reference screen (its centre, y down from the screen's centre).
constexpr std::array<float, 4> kHeights{500, 640, 0, -520};
/// The top placement over a level's board: the portrait's top (170 + 150 above the panel's
/// centre) stays below the HUD's top bar, which ends 705 above the screen's centre and holds the
/// moves left and the goals; the bubble reaches no lower than the board's second row.
constexpr float kTopUnderLevelHud = -400;
/// The top placement over the slot machine, whose body begins 480 above the screen's centre: a
/// speaker beside his bubble (the bubble on the panel's centre) keeps a bubble of four lines and
/// its OK button above that, and the bubble's top below the screen's top.
constexpr float kTopOverMachine = -770;
constexpr int kTop = static_cast<int>(VerticalMentorState::Top);

}  // namespace

SpeechBubble::SpeechBubble() : Node("SpeechBubble") {
  SetSize({kWidth, 200});
  auto tale = [this](const char* name, const char* sprite, glm::vec2 position, bool flip) {
    auto& image = core::widgets::AddImage(*this, name, sprite, {90, 90});
    image.SetPosition(position);
    image.SetFlip(flip, false);
    image.SetActive(false);
    return &image;
  };
  // The tails sit behind the box, so that it covers their roots.
  _topTale = tale("TopTale", "tutorial/bubble_tail_up", {-kWidth / 2 + 130, -100}, false);
  _leftTale = tale("LeftTale", "tutorial/bubble_tail_left", {-kWidth / 2 - 30, 0}, false);
  // The corner tails: the one toward the upper right serves a speaker on the right, and the
  // other the left, each leaving the box at its own top corner.
  _topLeftTale = tale("TopLeftTale", "tutorial/bubble_tail_corner", {kWidth / 2 - 40, -100}, true);
  _topRightTale =
      tale("TopRightTale", "tutorial/bubble_tail_corner", {-kWidth / 2 + 40, -100}, false);
  _bubbleBackground =
      &core::widgets::AddImage(*this, "Background", "tutorial/bubble", {kWidth, 200}, true);
  _bubbleText = &core::widgets::AddLabel(*_bubbleBackground, "Text", "", {kBubbleTextWidth, 120},
                                         kBubbleFontSize);
  _bubbleText->SetWrap(true);
}

engine::Node* SpeechBubble::Tale(level::Direction direction) const {
  switch (direction) {
    case level::Direction::Left:
      return _leftTale;
    case level::Direction::Up:
      return _topTale;
    case level::Direction::TopRight:
      return _topRightTale;
    case level::Direction::TopLeft:
      return _topLeftTale;
    default:
      return nullptr;
  }
}

void SpeechBubble::SetText(std::string text) {
  SetScale(0.0f);
  _scaleTween.Kill();
  _scaleTween = engine::ScaleTo(*this, 1.0f, ScaleTime);
  _bubbleText->SetText(std::move(text));
  // The width stays; the height follows the wrapped text.
  _bubbleText->SetSize({kBubbleTextWidth, 10000});
  const float height = _bubbleText->PreferredSize().y;
  _bubbleText->SetSize({kBubbleTextWidth, height});
  const glm::vec2 size{_bubbleBackground->Size().x, height + _speechBubbleTextOffset};
  _bubbleBackground->SetSize(size);
  SetSize(size);
  PlaceTales();
}

void SpeechBubble::SetTaleSide(bool right) {
  _taleOnRight = right;
  PlaceTales();
}

void SpeechBubble::PlaceTales() {
  // The tails keep to the box's top edge, on the speaker's side.
  const float side = _taleOnRight ? -1.0f : 1.0f;
  const float top = -Size().y / 2;
  _topTale->SetPosition(glm::vec2(side * (-kWidth / 2 + 130), top - 30));
  _topTale->SetFlip(_taleOnRight, false);
  _topLeftTale->SetPosition(glm::vec2(kWidth / 2 - 40, top - 25));
  _topRightTale->SetPosition(glm::vec2(-kWidth / 2 + 40, top - 25));
  _leftTale->SetPosition(glm::vec2(-kWidth / 2 - 30, 0));
}

void SpeechBubble::SetTaleDirection(level::Direction direction) {
  engine::Node* shown = Tale(direction);
  if (!shown) return;
  for (engine::Image* tale : {_topTale, _leftTale, _topRightTale, _topLeftTale}) {
    tale->SetActive(tale == shown);
  }
}

engine::Node& MentorHolder::AddPlaceholder(engine::Node& parent, std::string name,
                                           glm::vec2 position, float scale) {
  auto& node = parent.AddChild<engine::Node>(std::move(name));
  node.SetPosition(position);
  node.SetScale(scale);
  return node;
}

MentorHolder::MentorHolder() : Node("MentorHolder") {
  for (std::size_t i = 0; i < kHeights.size(); ++i) {
    static constexpr std::array<const char*, 4> kNames{
        "BottomPlaceholder", "BottomClearPlaceholder", "MiddlePlaceholder", "TopPlaceholder"};
    _verticalPlaceholders[i] = &AddPlaceholder(*this, kNames[i], {0, kHeights[i]});
  }
  _panel = &AddChild<engine::Node>("Panel");
  _panel->SetPosition(glm::vec2(0, kHeights[0]));
  auto& placeholders = _panel->AddChild<engine::Node>("Placeholders");
  placeholders.SetActive(false);
  auto place = [&](MentorSpeekerState state, const char* name, glm::vec2 portrait, float scale,
                   glm::vec2 bubble, const char* sprite, level::Direction tale) {
    _placements[static_cast<int>(state)] = Placement{
        &AddPlaceholder(placeholders, std::string(name) + "Placeholder", portrait, scale),
        &AddPlaceholder(placeholders, std::string(name) + "SpeechBubblePlaceholder", bubble),
        sprite, tale};
  };
  using S = MentorSpeekerState;
  using D = level::Direction;
  // Each speaker leans in over a top corner of the bubble (or beside it), the tail toward him.
  place(S::MentorDefault, "Mentor", {-310, -170}, 1, {50, 80}, "tutorial/mentor", D::Up);
  place(S::MentorAlt, "MentorAlt", {-370, 0}, 0.9f, {150, 0}, "tutorial/mentor", D::Left);
  place(S::MentorRight, "MentorRight", {310, -170}, 1, {-50, 80}, "tutorial/mentor", D::Up);
  place(S::Princess, "Princess", {310, -170}, 1, {-50, 80}, "tutorial/princess", D::Up);
  place(S::ThiefLeft, "Thief", {-370, 0}, 0.9f, {150, 0}, "tutorial/thief", D::Left);
  place(S::GeneralBottomRight, "GeneralBottomRight", {320, -170}, 1, {-60, 80}, "tutorial/general",
        D::TopLeft);
  place(S::GeneralBottomLeft, "GeneralBottomLeft", {-320, -170}, 1, {60, 80}, "tutorial/general",
        D::TopRight);
  place(S::GeneralTopRight, "GeneralTopRight", {320, -110}, 0.9f, {-60, 130}, "tutorial/general",
        D::TopLeft);
  place(S::GeneralTopLeft, "GeneralTopLeft", {-320, -110}, 0.9f, {60, 130}, "tutorial/general",
        D::TopRight);
  _speechBubble = &_panel->AddChild<SpeechBubble>();
  _mentorTransform = &_panel->AddChild<engine::Node>("Mentor");
  _mentorImage =
      &core::widgets::AddImage(*_mentorTransform, "Portrait", "tutorial/mentor", kPortraitSize);
  const Placement& first = _placements[0];
  _mentorTransform->SetPosition(first.portrait->Position());
  _speechBubble->SetPosition(first.bubble->Position());
  _speechBubble->SetTaleDirection(first.tale);
}

void MentorHolder::Init() {
  _currentVerticalState = VerticalMentorState::Bottom;
  Hide();
}

void MentorHolder::SetVerticalMentorState(VerticalMentorState state, bool isInstant) {
  if (_currentVerticalState == state) return;
  const int index = static_cast<int>(state);
  if (index >= 0 && index < static_cast<int>(_verticalPlaceholders.size())) {
    // The places are the panel's siblings: a shift of the whole holder moves both alike.
    const glm::vec2 target(_verticalPlaceholders[index]->Position());
    _moveTween.Kill();
    if (isInstant) {
      _panel->SetPosition(target);
    } else {
      _moveTween = engine::MoveLocalTo(*_panel, target, MoveTime);
    }
  }
  _currentVerticalState = state;
}

void MentorHolder::SetTopUnderLevelHud(bool under) {
  if (_topUnderLevelHud == under) return;
  _topUnderLevelHud = under;
  PlaceTop();
}

void MentorHolder::SetTopOverMachine(bool over) {
  if (_topOverMachine == over) return;
  _topOverMachine = over;
  PlaceTop();
}

void MentorHolder::PlaceTop() {
  engine::Node& top = *_verticalPlaceholders[kTop];
  const float height = _topOverMachine     ? kTopOverMachine
                       : _topUnderLevelHud ? kTopUnderLevelHud
                                           : kHeights[kTop];
  top.SetPosition(glm::vec2(top.Position().x, height));
  if (_currentVerticalState == VerticalMentorState::Top) {
    _moveTween.Kill();
    _panel->SetPosition(glm::vec2(top.Position()));
  }
}

void MentorHolder::SetShift(float shift) { SetPosition(glm::vec2(0, shift)); }

float MentorHolder::Shift() const { return Position().y; }

engine::Rect MentorHolder::SettledRect(const engine::Node& part) const {
  // Summed up to the panel at full size: the bubble grows in as it speaks, and the panel as it
  // shows, so their scales now say nothing of where they end.
  glm::vec2 at = part.LocalRect().Min;
  for (const engine::Node* node = &part; node && node != _panel; node = node->Parent()) {
    at += glm::vec2(node->Position());
  }
  glm::vec2 panel(_panel->Position());
  if (_currentVerticalState) {
    const auto index = static_cast<std::size_t>(*_currentVerticalState);
    if (index < _verticalPlaceholders.size()) panel = _verticalPlaceholders[index]->Position();
  }
  return {at + panel, part.LocalRect().Size};
}

glm::vec2 MentorHolder::ToHolderSpace(glm::vec2 world) const {
  return Parent() ? Parent()->WorldToLocal(world) : world;
}

void MentorHolder::SetMentorSpeekerState(MentorSpeekerState state) {
  if (_currentSpeekerState == state) return;
  const int index = static_cast<int>(state);
  if (index >= 0 && index < static_cast<int>(_placements.size())) {
    const Placement& place = _placements[index];
    _mentorImage->SetSprite(place.sprite);
    _mentorTransform->SetScale(place.portrait->Scale());
    _mentorTransform->SetPosition(place.portrait->Position());
    _speechBubble->SetScale(place.bubble->Scale());
    _speechBubble->SetPosition(place.bubble->Position());
    _speechBubble->SetTaleDirection(place.tale);
    _speechBubble->SetTaleSide(place.portrait->Position().x > place.bubble->Position().x);
  }
  _currentSpeekerState = state;
}

void MentorHolder::Show() { ShowAfterDelay(); }

engine::Task<> MentorHolder::ShowAfterDelay() {
  co_await engine::DelayMs(kShowDelayMilliseconds);
  KillTween();
  _panel->SetScale(1.0f);
}

void MentorHolder::Hide() {
  KillTween();
  _hideTween = engine::ScaleTo(*_panel, 0.0f, HideScaleTime);
}

void MentorHolder::KillTween() {
  if (_hideTween.IsValid()) _hideTween.Kill();
  _hideTween = {};
}

void MentorHolder::Clear() {
  _currentVerticalState.reset();
  _currentSpeekerState.reset();
}

}  // namespace tutorial
