/*
 * Draws the piggy bank as three nodes: the claim animation, the popup that sells the piggy and the
 * HUD icon that coins fly into. They read the piggy from the controller, pass taps to it and
 * redraw on its signals; none changes the piggy itself. After a purchase the popup's claim handler
 * starts the animation, whose last coin makes the popup read the state again. Both coin flights
 * use an emitter that is initialized with its callbacks before it starts, and both finish by hand
 * when the emitter does not animate.
 */
#include "store/piggy/piggy_views.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "level/constants/audio_constants.h"
#include "wallet/currencies_controller.h"

namespace store {
namespace widgets = core::widgets;
namespace {

constexpr glm::vec2 kPiggyViewsPanelSize{900, 1300};
constexpr engine::Color kFullColor = engine::Color::FromHex(0xffd45a);
constexpr engine::Color kNormalColor = engine::Color::White();
constexpr std::string_view kClaimJingle = level::AudioConstants::SFX_PiggyBankJingle_Claiming;
constexpr std::string_view kBankroll = level::AudioConstants::SFX_PiggyBankClaim_Bankroll;
constexpr std::string_view kAbsorbing = level::AudioConstants::SFX_PiggyBankIcon_Absorbing;
constexpr std::string_view kRejecting = level::AudioConstants::SFX_PiggyBankIcon_Rejecting;
/// How long the piggy shakes before it bursts.
constexpr double kBreakSeconds = 0.8;

/// "n0": group separators, no decimals.
std::string GroupedNumber(int value) {
  // Widened before the sign is turned, since the lowest int has no positive counterpart in int.
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: for 1234567 that is at i = 1 (6
    // left) and i = 4 (3 left), giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return value < 0 ? "-" + grouped : grouped;
}

/// A coin that the emitters copy; hidden itself.
engine::Node& AddCoinTemplate(engine::Node& parent, float size) {
  auto& coin = parent.AddChild<engine::Node>("CoinTemplate");
  widgets::AddImage(coin, "Coin", "ui/icons/coin", {size, size});
  coin.SetActive(false);
  return coin;
}

}  // namespace

// --- PiggySequenceView ---------------------------------------------------------------------------

PiggySequenceView::PiggySequenceView(std::string name, wallet::CurrenciesController& wallet,
                                     rewards::RewardEmitterController& emitters)
    : Node(std::move(name)), _wallet(wallet) {
  _piggy = &widgets::AddImage(*this, "Piggy", "ui/piggy_bank", {420, 420});
  _coinText =
      &widgets::AddLabel(*this, "CoinCount", "0", {560, 110}, 96, widgets::LabelStyle::Number);
  _coinText->SetPosition(glm::vec2(0, 270));
  _emitter = &AddChild<rewards::PopInPooledRewardEmitter>("CoinEmitter", emitters);
  // These coins leave the piggy for the wallet's counter; the emitter of PiggyIconView flies the
  // other way, into the piggy.
  _emitter->_targetType = rewards::RewardEmitterTargetType::CurrencyHUD_CoinIcon;
  _emitter->_rewardItem = &AddCoinTemplate(*_emitter, 80);
  _emitter->_emissionIntervalMilliseconds = 20;
  _emitter->_moveDuration = 0.6f;
  _emitter->_delayBeforeRemove = 0.1f;
}

// Runs in stages: jingle, shaking and swelling, burst, coins flying to the counter, then
// `completed` once the last has landed. The label counts down from `coinBalance` as they arrive.
void PiggySequenceView::TriggerClaimSequence(int coinBalance, std::function<void()> completed) {
  _shownBalance = coinBalance;
  _completed = std::move(completed);
  core::AudioManager::PlayAudio(kClaimJingle, core::AudioPlayMode::Overlay);
  // The break-open: the piggy shakes, swells and bursts, and its coins pour out.
  _piggy->SetScale(1.0f);
  // An earlier run may have left the piggy scaled or hidden, so it starts from full size and
  // visible.
  _piggy->SetActive(true);
  engine::Sequence burst(*this);
  burst.Append(engine::ShakeRotation(*_piggy, 12, kBreakSeconds, 14));
  burst.Append(engine::ScaleTo(*_piggy, {1.25f, 1.25f}, 0.15));
  // Comes after the 0.8 s shake and the 0.15 s swelling, about 0.95 s in. The piggy is scaled to
  // nothing, and OnAllCoinsArrived brings it back.
  burst.AppendCallback([this] {
    _piggy->SetScale(0.0f);
    TriggerCoinEmitter();
  });
  _break = burst;
}

void PiggySequenceView::TriggerCoinEmitter() {
  _emitter->Initialize(
      EmissionCount, [this] { OnAllCoinsArrived(); },
      [this](int arrived) { OnCoinArrived(arrived); });
  _emitter->StartEmit();
  core::AudioManager::PlayAudio(kBankroll, core::AudioPlayMode::Overlay);
  // Without a coin counter on screen the coins have nowhere to fly: they land at once.
  if (_emitter->State() != rewards::RewardEmitterState::Animating) {
    // Passed as coin number 1, so that the wallet's counter is still told to update.
    OnCoinArrived(1);
    OnAllCoinsArrived();
  }
}

// The first coin makes the wallet announce its coins. Each coin restarts the countdown from the
// number now shown: if 5000 has fallen to 4000 when the next one lands, the label runs from 4000
// to 0 over a full EMPTY_DURATION.
void PiggySequenceView::OnCoinArrived(int arrived) {
  if (arrived == 1) _wallet.FireCoinsUpdated();
  // Two countdowns at once would both write the label, so the old one ends first.
  if (_countdown.IsValid()) _countdown.Kill(false);
  _countdown = engine::TweenValue(*this, static_cast<float>(_shownBalance), 0.0f, EMPTY_DURATION,
                                  [this](float value) {
                                    // Kept in the member, because the next coin's countdown starts
                                    // from it.
                                    _shownBalance = static_cast<int>(value);
                                    _coinText->SetText(GroupedNumber(_shownBalance));
                                  });
}

void PiggySequenceView::OnAllCoinsArrived() {
  _piggy->SetScale(1.0f);
  // Taken out of the member before it runs, so a callback that starts another sequence can set a
  // new one. An empty callback is skipped.
  if (auto completed = std::move(_completed)) completed();
}

// --- PiggyPopup ----------------------------------------------------------------------------------

PiggyPopup::PiggyPopup(core::PopupManager& popups, PiggyController& piggy,
                       wallet::CurrenciesController& wallet,
                       rewards::RewardEmitterController& emitters)
    : AbstractPopupBase("PiggyPopup", popups), _piggy(piggy) {
  const auto& text = engine::Localization::Current();
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPiggyViewsPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", text.Get("piggy_title"), 670)
      .SetPosition(glm::vec2(0, -kPiggyViewsPanelSize.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  // With the 900 by 1300 panel this is (410, -610), 40 in from the corner on both axes.
  _closeButton->SetPosition(
      glm::vec2(kPiggyViewsPanelSize.x / 2 - 40, -kPiggyViewsPanelSize.y / 2 + 40));

  _sequence = &panel.AddChild<PiggySequenceView>("Sequence", wallet, emitters);
  _sequence->SetPosition(glm::vec2(0, -170));
  // The popup and the sequence write the same label: UpdateScreen sets the count, the claim
  // countdown runs it down.
  _coinCountText = &_sequence->CoinText();

  _fullTag = &widgets::AddRibbon(panel, "FullTag", text.Get("piggy_full_tag"), 480);
  _fullTag->SetPosition(glm::vec2(220, -420));
  _fullTag->SetRotation(12);

  auto& statusBox = widgets::AddInset(panel, "StatusBox", {760, 200});
  statusBox.SetPosition(glm::vec2(0, 300));
  _statusText = &widgets::AddLabel(statusBox, "Status", "", {720, 180}, 42);

  _buyButton =
      &widgets::AddButton(panel, "BuyButton", widgets::ButtonColor::Green, "BUY", {480, 150});
  _buyButton->SetPosition(glm::vec2(0, 520));

  _spinner = &panel.AddChild<engine::Node>("Loading");
  widgets::AddImage(*_spinner, "Shade", "ui/panel_inner",
                    {kPiggyViewsPanelSize.x - 80, kPiggyViewsPanelSize.y - 80}, true)
      .SetColor(widgets::palette::Dimmer);
  _spinner->SetActive(false);
}

void PiggyPopup::OnShow() {
  core::AudioManager::PlayAudioLoop(kMusic, false, false, core::PlaybackType::Sound);
  // Shown again while up, it keeps one of each listener.
  Unwire();
  _piggy.PiggyClaimSuccessAction.Add(*this, &PiggyPopup::OnClaimed);
  // Each button is kept with its listener's id, so that Unwire removes just the popup's own
  // listeners.
  _bindings.emplace_back(_buyButton, _buyButton->OnClick.Add(*this, [this] { _piggy.Buy(); }));
  _bindings.emplace_back(_closeButton, _closeButton->OnClick.Add(*this, [this] { Hide(); }));
  // A background that is not a button simply gets no tap-to-close.
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    _bindings.emplace_back(dimmer, dimmer->OnClick.Add(*this, [this] { Hide(); }));
  }
}

// The controller stores the fetched state before it shows the popup, so this reads the fresh one.
void PiggyPopup::OnShowLate() { UpdateScreen(); }

// The coin count is written before the status is looked at, so it changes in every state. Status
// text, full tag and button change only for IN_PROGRESS, FULL and EMPTY.
void PiggyPopup::UpdateScreen() {
  const auto& text = engine::Localization::Current();
  _coinCountText->SetText(GroupedNumber(_piggy.GetCoinCount()));
  const std::string price = _piggy.GetPriceString();
  const char* status = nullptr;
  bool full = false;
  bool buy = true;
  switch (_piggy.PiggyStatus()) {
    case PiggyStatusTypes::IN_PROGRESS:
      status = THIEF_NORMAL_TEXT;
      break;
    case PiggyStatusTypes::EMPTY:
      status = THIEF_EMPTY_TEXT;
      buy = false;
      break;
    case PiggyStatusTypes::FULL:
      status = THIEF_FULL_TEXT;
      full = true;
      break;
    case PiggyStatusTypes::Error:
    case PiggyStatusTypes::Locked:
      // The screen keeps what it showed.
      return;
  }
  _fullMaterial = full;
  _coinCountText->SetColor(full ? kFullColor : kNormalColor);
  // `status` is set here: the two cases that leave it null have returned.
  _statusText->SetText(text.Get(status));
  _fullTag->SetActive(full);
  _buyButton->SetActive(buy);
  if (engine::Text* label = widgets::ButtonLabel(*_buyButton)) label->SetText(price);
}

// Also runs after a failed claim. The buy button is hidden while the coins fly, and UpdateScreen
// brings it back only for a piggy that is for sale; in the Error state it stays hidden.
void PiggyPopup::OnClaimed() {
  _buyButton->SetActive(false);
  _fullTag->SetActive(false);
  _sequence->TriggerClaimSequence(_piggy.GetCoinCount(), [this] { UpdateScreen(); });
}

void PiggyPopup::OnHide() {
  core::AudioManager::StopAudio(kMusic, core::PlaybackType::Sound);
  Unwire();
  _spinner->SetActive(false);
}

// Must also work with nothing wired, since OnShow calls it before it adds its listeners; the list
// is then empty.
void PiggyPopup::Unwire() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  _piggy.PiggyClaimSuccessAction.Remove(*this, &PiggyPopup::OnClaimed);
}

// --- PiggyIconView -------------------------------------------------------------------------------

PiggyIconView::PiggyIconView(std::string name, PiggyController& piggy,
                             rewards::RewardEmitterController& emitters, std::string context,
                             glm::vec2 size)
    : RewardEmitterTarget(std::move(name), rewards::RewardEmitterTargetType::PiggyBank_PiggyIcon,
                          emitters),
      _piggy(piggy),
      _context(std::move(context)) {
  SetSize(size);
  _button = &AddChild<engine::Button>("PiggyIconButton");
  _button->SetSize(size);
  _image = &widgets::AddImage(*_button, "Icon", kNormalSprite, size);
  // Sized and placed in proportion to the icon: at 100 by 100 the badge is 42 wide and sits at
  // (36, -36).
  _fullIcon = &widgets::AddImage(*this, "FullIcon", "ui/icons/badge", size * 0.42f);
  _fullIcon->SetPosition(glm::vec2(size.x * 0.36f, -size.y * 0.36f));
  _fullIcon->SetActive(false);
  _button->OnClick.Add(*this, [this] { OpenPiggyScreen(); });
  _emitter = &AddChild<rewards::RandomPositionJumpPooledRewardEmitter>("CoinEmitter", emitters);
  // The same target type as this node itself, so the coins end on a piggy icon.
  _emitter->_targetType = rewards::RewardEmitterTargetType::PiggyBank_PiggyIcon;
  _emitter->_rewardItem = &AddCoinTemplate(*_emitter, 64);
  _emitter->_emissionIntervalMilliseconds = 40;
  _emitter->_moveDuration = 0.7f;
  _emitter->_delayBeforeRemove = 0.05f;
}

void PiggyIconView::OnEnable() {
  RewardEmitterTarget::OnEnable();
  // Guards against a second listener when enabled twice. Registering puts the icon last in the
  // controller's list, which makes it the one coins fly to.
  if (!_registered) {
    _piggy.RegisterPiggyIcon(*this);
    _piggy.OnPiggyUpdated.Add(*this, &PiggyIconView::UpdateUI);
    _registered = true;
  }
  // Updates signalled while the icon was disabled did not reach it, so it catches up here.
  UpdateUI();
}

// The controller holds plain pointers to icons, so a disabled one is taken out; the icon
// registered before it then receives the coins.
void PiggyIconView::OnDisable() {
  RewardEmitterTarget::OnDisable();
  if (_registered) {
    _piggy.UnregisterPiggyIcon(*this);
    _piggy.OnPiggyUpdated.Remove(*this, &PiggyIconView::UpdateUI);
    _registered = false;
  }
}

void PiggyIconView::UpdateUI() {
  const PiggyStatusTypes status = _piggy.PiggyStatus();
  // Locked stands for more than a lost network: the feature being off or no answer yet show the
  // same sprite. An EMPTY piggy keeps the normal one.
  const bool offline = status == PiggyStatusTypes::Error || status == PiggyStatusTypes::Locked;
  _image->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  _image->SetSprite(offline ? kOfflineSprite : kNormalSprite);
  // Remembered for the flights: it picks the sound at the start and the kind of bump at each
  // landing.
  _isFull = status == PiggyStatusTypes::FULL;
  _fullIcon->SetActive(_isFull);
}

void PiggyIconView::ContributeCoinsFromGameView(int amount, glm::vec3 position) {
  if (amount < 1 || _playing) return;
  ContributeCoins(amount, position);
}

// Only a picture of the contribution: nothing is sent to the server here. Amounts below 1 and
// calls during a running flight are dropped, not queued.
void PiggyIconView::ContributeCoins(int amount, glm::vec3 position) {
  if (amount <= 0 || _playing) return;
  // One coin flies per coin given, up to MaxFlyingCoins, however large the amount.
  const int coins = std::min(std::max(amount, 1), MaxFlyingCoins);
  _emitter->Initialize(
      coins, glm::vec2(position), [this] { EndFillSequence(); }, [this](int) { OnCoinArrived(); });
  _emitter->StartEmit();
  StartFillSequence();
  // Without an animation no end callback would clear `_playing`, and every later contribution
  // would be turned away. The check has to follow StartFillSequence, which sets the flag.
  if (_emitter->State() != rewards::RewardEmitterState::Animating) EndFillSequence();
}

void PiggyIconView::StartFillSequence() {
  _playing = true;
  core::AudioManager::PlayAudio(_isFull ? kRejecting : kAbsorbing, core::AudioPlayMode::Overlay);
}

void PiggyIconView::OnCoinArrived() {
  // Each coin that lands bumps the piggy (a full one shakes it off).
  if (_bump.IsValid()) _bump.Kill(false);
  // A bump cut short leaves the image scaled or turned. That is common: coins start 40 ms apart
  // and a bump lasts 150 ms, so without the reset the errors would add up.
  _image->SetScale(1.0f);
  _image->SetRotation(0);
  _bump = _isFull ? engine::ShakeRotation(*_image, 10, 0.15, 8)
                  : engine::PunchScale(*_image, {0.18f, 0.18f}, 0.15, 6);
}

void PiggyIconView::EndFillSequence() { _playing = false; }

// The context given to this icon ends up in the opened and purchase-started analytics events.
void PiggyIconView::OpenPiggyScreen() { _piggy.ShowPiggyPopup(_context); }

}  // namespace store
