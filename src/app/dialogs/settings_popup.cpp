/*
 * Builds the settings popup once and refills it on every show. OnShow applies the given switch
 * states, then hooks up the handlers, reads the account and lays out the panel; OnHide takes those
 * handlers and the event bus subscriptions off again, so the two must stay in step. The account
 * block is driven by two vendor groups whose login buttons' active flags also decide the caption
 * and the button widths. A login tap only starts an attempt, and the authentication events that
 * come back over the bus bring the buttons to their new state.
 */
#include "app/dialogs/settings_popup.h"

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/resources.h"
#include "engine/text/text.h"
#include "engine/text/utf8.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/economy/reward_entities.h"
#include "player_data/save/user_customizables.h"
#include "player_data/save/user_model.h"
#include "telemetry/analytics/analytics_manager.h"

namespace app {
namespace {

namespace widgets = core::widgets;
using core::AuthVendor;

// Positions on the panel count from its centre with y growing downwards, so the full panel's top
// edge is at -710 and its bottom edge at 710.
constexpr glm::vec2 kSettingsPopupPanel{940, 1420};
/// Without the account block the panel closes up.
constexpr float kShortPanelHeight = 1060;
constexpr glm::vec2 kPageNotice{820, 130};
constexpr glm::vec2 kVendorButton{340, 130};
/// The Facebook group alone, and beside the Apple one.
constexpr float kWideGroup = 720;
// Two groups of 350 centred at -190 and 190 span -365 to -15 and 15 to 365, which leaves 30
// between them.
constexpr float kNarrowGroup = 350;
constexpr float kGroupX = 190;

std::string SettingsPopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// The account events and the saved player data have an enum each. Anything but Apple maps to
// Facebook, the same split that Group makes.
player_data::AuthVendor SavedVendor(AuthVendor vendor) {
  return vendor == AuthVendor::Apple ? player_data::AuthVendor::Apple
                                     : player_data::AuthVendor::Facebook;
}

// Without an analytics manager the event is dropped. The callback runs before Record returns, so
// it may use references.
void Record(std::function<void(telemetry::AnalyticsManager&)> event) {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) event(*analytics);
}

}  // namespace

// Creates every node with its fixed texts only. The name, id, version and bonus labels start empty
// and are filled when the popup is shown. The vertical places of the main blocks given here are
// starting values, as LayOut moves them on each show.
SettingsPopup::SettingsPopup(core::PopupManager& popups, core::EventAggregator& bus,
                             ISettingsAccount& account, player_data::UserModel& userModel,
                             const core::FeatureUtils* features, level::IEconomySource* economy,
                             SettingsActions actions, rewards::AvatarPictureSources avatarSources)
    : AbstractPopupBase("SettingsPopup", popups),
      _bus(bus),
      _account(account),
      _userModel(userModel),
      _features(features),
      _economy(economy),
      _actions(std::move(actions)),
      _avatarSources(avatarSources) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kSettingsPopupPanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", SettingsPopupLocalized("settings_title"), 700)
      .SetPosition(glm::vec2(0, -kSettingsPopupPanel.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(
      glm::vec2(kSettingsPopupPanel.x / 2 - 40, -kSettingsPopupPanel.y / 2 + 40));

  // The player: a badge with the name's first letter, the name and the account id.
  auto& profile = widgets::AddInset(panel, "Profile", {820, 190});
  profile.SetPosition(glm::vec2(0, -590));
  auto& avatar = widgets::AddImage(profile, "Avatar", "ui/card", {150, 150}, true);
  avatar.SetPosition(glm::vec2(-310, 0));
  // The profile picture when there is one, else the chosen cat, else the name's first letter.
  _playerAvatarIcon =
      &avatar.AddChild<rewards::PlayerAvatarIcon>("Picture", glm::vec2(138, 138), "ui/card");
  // The letter hangs under the icon's default image, so it belongs to the fallback picture and not
  // to the badge as a whole.
  _avatarLetter = &widgets::AddLabel(_playerAvatarIcon->DefaultImage(), "Letter", "", {130, 130},
                                     96, widgets::LabelStyle::Title);
  _userNameText =
      &widgets::AddLabel(profile, "Name", "", {560, 80}, 56, widgets::LabelStyle::Title);
  _userNameText->SetPosition(glm::vec2(80, -35));
  _userIdText = &widgets::AddLabel(profile, "UserId", "", {560, 60}, 38);
  _userIdText->SetPosition(glm::vec2(80, 40));

  _soundSwitcher =
      &widgets::AddSwitchRow(panel, "Sound", SettingsPopupLocalized("pause_sound"), -400);
  _musicSwitcher =
      &widgets::AddSwitchRow(panel, "Music", SettingsPopupLocalized("pause_music"), -270);
  _vibrationSwitcher =
      &widgets::AddSwitchRow(panel, "Vibration", SettingsPopupLocalized("pause_vibration"), -140);

  // The account block.
  _authentication = &panel.AddChild<engine::Node>("Authentication");
  _authentication->SetPosition(glm::vec2(0, 90));
  _signInWith = &widgets::AddLabel(*_authentication, "SignInWith",
                                   SettingsPopupLocalized("settings_sign_in"), {820, 70}, 44);
  _signInWith->SetPosition(glm::vec2(0, -110));
  // Both vendors get the same tree: the login button carries the badge, while the bonus block sits
  // beside the button under the root. Hiding the button therefore hides the badge with it, but the
  // bonus block has to be hidden separately.
  const auto makeGroup = [this](VendorGroup& group, std::string name, const char* label,
                                widgets::ButtonColor color) {
    group.root = &_authentication->AddChild<engine::Node>(name);
    group.login = &widgets::AddButton(*group.root, name + "Login", color,
                                      SettingsPopupLocalized(label), kVendorButton);
    group.badge = &widgets::AddImage(*group.login, "Badge", "ui/icons/badge", {44, 44});
    group.badge->SetPosition(glm::vec2(kVendorButton.x / 2 - 14, -kVendorButton.y / 2 + 14));
    group.bonusBlock = &group.root->AddChild<engine::Node>("Bonus");
    group.bonusBlock->SetPosition(glm::vec2(0, 110));
    group.bonusImage = &widgets::AddImage(*group.bonusBlock, "Image", "ui/icons/coin", {64, 64});
    group.bonusImage->SetPosition(glm::vec2(-70, 0));
    group.bonusText = &widgets::AddLabel(*group.bonusBlock, "Text", "", {160, 64}, 40,
                                         widgets::LabelStyle::Number);
    group.bonusText->SetPosition(glm::vec2(40, 0));
  };
  makeGroup(_apple, "Apple", "settings_apple_login", widgets::ButtonColor::Grey);
  makeGroup(_facebook, "Facebook", "settings_facebook_login", widgets::ButtonColor::Blue);
  // These point at the same nodes as the groups do; nothing is created twice.
  _appleAuthRoot = _apple.root;
  _appleLoginButton = _apple.login;
  _facebookAuthRoot = _facebook.root;
  _facebookLoginButton = _facebook.login;
  // Shares the Facebook root and its centre with the login button, so the code shows one of the
  // two at a time.
  _facebookLogoutButton =
      &widgets::AddButton(*_facebook.root, "FacebookLogout", widgets::ButtonColor::Red,
                          SettingsPopupLocalized("settings_logout"), kVendorButton);

  auto& buttons = panel.AddChild<engine::Node>("Buttons");
  buttons.SetPosition(glm::vec2(0, 450));
  const auto addButton = [&buttons](std::string name, const char* label, float x) {
    auto& button = widgets::AddButton(buttons, std::move(name), widgets::ButtonColor::Green,
                                      SettingsPopupLocalized(label), {270, 120});
    button.SetPosition(glm::vec2(x, 0));
    return &button;
  };
  // Buttons 270 wide at steps of 290 leave gaps of 20 and take 850 of the panel's 940.
  _supportButton = addButton("Support", "settings_support", -290);
  _shareButton = addButton("Share", "settings_share", 0);
  _policyButton = addButton("Policy", "settings_policy", 290);
  _versionText = &widgets::AddLabel(panel, "Version", "", {820, 60}, 36);
  _versionText->SetPosition(glm::vec2(0, 600));
  // A support page that could not be opened is told over the version line, under the buttons.
  _pageNotice = &panel.AddChild<widgets::PageNotice>(kPageNotice);
  _pageNotice->SetPosition(glm::vec2(0, 600));
  _openCheatButton = &widgets::AddButton(panel, "Cheats", widgets::ButtonColor::Grey,
                                         SettingsPopupLocalized("settings_cheats"), {200, 80});
  _openCheatButton->SetPosition(glm::vec2(-kSettingsPopupPanel.x / 2 + 130, 690));
}

// Adds a click handler that lasts for one showing: the button and subscription id are kept so that
// OnHide can remove it. A handler added to OnClick directly would pile up with each reopening.
void SettingsPopup::Bind(engine::Button& button, std::function<void()> action) {
  _bindings.emplace_back(&button, button.OnClick.Add(*this, std::move(action)));
}

void SettingsPopup::OnShow(const std::any& args) {
  // The cast throws std::bad_any_cast when the popup is shown with any other argument type, so a
  // caller has to pass SettingsPopupArgs as OpenSettingsPopup does.
  const auto& settings = std::any_cast<const SettingsPopupArgs&>(args);
  // The switches take their state before their handlers are added, so opening the popup sends no
  // analytics and changes no mute flag.
  _soundSwitcher->SetIsOn(settings.IsSoundOn, false);
  _musicSwitcher->SetIsOn(settings.IsMusicOn, false);
  _vibrationSwitcher->SetIsOn(settings.IsVibrationOn, false);
  // The order of these three additions matters: OnHide removes them by index, 0 for sound, 1 for
  // music and 2 for vibration. The switches say "on" while the managers store "muted", hence the
  // negation in each handler.
  _toggleBindings.push_back(_soundSwitcher->OnChanged.Add(*this, [](bool on) {
    Record([on](auto& analytics) { analytics.AddSystemSoundEvent(on); });
    core::AudioManager::SetMuted(core::PlaybackType::Sound, !on);
  }));
  _toggleBindings.push_back(_musicSwitcher->OnChanged.Add(*this, [](bool on) {
    Record([on](auto& analytics) { analytics.AddSystemMusicEvent(on); });
    core::AudioManager::SetMuted(core::PlaybackType::Music, !on);
  }));
  _toggleBindings.push_back(_vibrationSwitcher->OnChanged.Add(
      *this, [](bool on) { core::VibrationManager::SetMuteVibration(!on); }));

  Bind(*_supportButton, [this] {
    // The action is optional; when it is empty the tap does nothing.
    if (_actions.OpenCustomerSupport) _actions.OpenCustomerSupport(*_pageNotice);
  });
  Bind(*_shareButton, [this] {
    if (!_actions.Share) return;
    // The store page is appended to the text after a space, so the localized text need not contain
    // it.
    const bool shared =
        _actions.Share(SettingsPopupLocalized("shareTitle"),
                       SettingsPopupLocalized("shareText") + " " + _actions.StorePage);
    _pageNotice->Tell(
        SettingsPopupLocalized(shared ? "settings_share_copied" : "settings_share_unavailable"));
  });
  Bind(*_policyButton, [this] {
    Hide();
    Popups().ShowPopupByType(core::PopupType::Policy);
  });
  Bind(*_closeButton, [this] { Hide(); });
  // The background closes the popup too, but only when it is a button; any other kind of node is
  // left without a handler.
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground()))
    Bind(*dimmer, [this] { Hide(); });
  Bind(*_openCheatButton, [this] {
    Hide();
    Popups().ShowPopupByType(core::PopupType::Cheat);
  });

  _playerAvatarIcon->Init(_avatarSources);
  const std::string userId = _account.UserId();
  // The prefix is left out along with a missing id, so the player sees an empty line and not a
  // bare "ID : ".
  _userIdText->SetText(userId.empty() ? "" : "ID : " + userId);
  _versionText->SetText("Version " + _actions.BuildSignature);
  // Must come before RefreshCaption, which reads the active flags of the login buttons set here.
  SetupAccountBlock();
  RefreshCaption();
  RefreshUserName();
  // The developer panel is offered only in a developer start.
  _openCheatButton->SetActive(_developerButtonShown);
}

// Without feature data both vendors count as disabled, which hides the account block and gives the
// short panel.
bool SettingsPopup::IsEnabled(AuthVendor vendor) const {
  if (!_features) return false;
  return vendor == AuthVendor::Apple ? _features->IsAppleSignInEnabled()
                                     : _features->IsFacebookLoginEnabled();
}

// Brings the block from whatever the last showing left to the state of the account now. With no
// vendor enabled it stops after the layout, so neither the buttons nor the bus are touched.
void SettingsPopup::SetupAccountBlock() {
  const bool apple = IsEnabled(AuthVendor::Apple);
  const bool facebook = IsEnabled(AuthVendor::Facebook);
  _authentication->SetActive(apple || facebook);
  LayOut(apple || facebook);
  if (!apple && !facebook) return;

  // Clears both groups first, since ShowLoginButton can turn a bonus on but returns early in
  // several cases without turning an old one off.
  for (AuthVendor vendor : {AuthVendor::Apple, AuthVendor::Facebook}) {
    VendorGroup& group = Group(vendor);
    group.root->SetActive(IsEnabled(vendor));
    group.bonusBlock->SetActive(false);
    group.badge->SetActive(false);
    ShowLoginButton(vendor, false);
  }
  _facebookLogoutButton->SetActive(false);

  if (apple) ShowLoginButton(AuthVendor::Apple, !_account.IsSignedInWith(AuthVendor::Apple));
  if (facebook) {
    const bool signedIn = _account.IsSignedInWith(AuthVendor::Facebook);
    ShowLoginButton(AuthVendor::Facebook, !signedIn);
    _facebookLogoutButton->SetActive(signedIn);
    // The logout handler is needed only while signed in; a sign-in during this showing adds it in
    // AfterSignIn.
    if (signedIn) Bind(*_facebookLogoutButton, [this] { OnLogoutClicked(); });
    // Only Facebook brings a social name. The flag prevents a second subscription and tells OnHide
    // whether there is one to remove.
    if (!_socialNameSubscribed) {
      _bus.Add(*this, &SettingsPopup::OnSocialNameReceived);
      _socialNameSubscribed = true;
    }
  }
  // Needs the final active flags of both login buttons, so it follows the vendor steps above.
  RefreshLayout();
  if (!_busSubscribed) {
    _bus.Add(*this, &SettingsPopup::OnAuthenticationSucceed);
    _bus.Add(*this, &SettingsPopup::OnAuthenticationFailed);
    _bus.Add(*this, &SettingsPopup::OnAuthenticationRevoked);
    _busSubscribed = true;
  }
}

// Shows or hides a vendor's login button and keeps at most one click handler on it. When shown, it
// also offers the first-time bonus, provided the player has never signed in with this vendor and
// the economy has such a bonus.
void SettingsPopup::ShowLoginButton(AuthVendor vendor, bool shown) {
  VendorGroup& group = Group(vendor);
  // Any earlier handler goes first, so calling this twice does not start two attempts with one
  // tap. Zero stands for no handler.
  if (group.loginBinding) {
    group.login->OnClick.Remove(group.loginBinding);
    group.loginBinding = 0;
  }
  // A disabled vendor stays hidden even when an event asks for its button back.
  shown = shown && IsEnabled(vendor);
  group.login->SetActive(shown);
  if (!shown) return;
  group.loginBinding = group.login->OnClick.Add(*this, [this, vendor] {
    // One attempt per tap: the button answers again once the attempt has ended.
    VendorGroup& tapped = Group(vendor);
    tapped.login->OnClick.Remove(tapped.loginBinding);
    // Zeroed so that neither the next ShowLoginButton nor OnHide removes the same id again.
    tapped.loginBinding = 0;
    _account.LoginWith(vendor);
  });
  // From here on an early return leaves the bonus block and badge as they were, which after
  // SetupAccountBlock means hidden.
  if (_userModel.CheckHasBeenLoginWith(SavedVendor(vendor))) return;
  const auto global = _economy ? _economy->GetEconomy<level::GlobalEconomy>() : nullptr;
  if (!global) return;
  const auto& authentication = global->AuthenticationData();
  const auto bonus = vendor == AuthVendor::Apple ? authentication.FirstTimeBonusApple()
                                                 : authentication.FirstTimeBonusFacebook();
  if (!bonus) return;
  group.bonusText->SetText("+ " + bonus->GetRewardDescription());
  // A reward without a sprite keeps the picture already there, at first the coin.
  if (const std::string sprite = bonus->GetSprite(); !sprite.empty()) {
    group.bonusImage->SetSprite(sprite);
  }
  // A configured reward of zero is not advertised: its text is set but stays hidden.
  const bool worth = bonus->RewardCount() != 0;
  group.bonusBlock->SetActive(worth);
  group.badge->SetActive(worth);
}

void SettingsPopup::RefreshCaption() {
  // The caption belongs to the login buttons, so it goes once neither is shown, for instance when
  // Facebook offers only its logout.
  _signInWith->SetActive(_apple.login->IsActiveSelf() || _facebook.login->IsActiveSelf());
}

// Fits the groups to what is visible. With both login buttons shown, Apple stands at -190 and
// Facebook at 190 with buttons 340 wide. When the Apple login is hidden and the Facebook one is
// shown, Facebook moves to 0 and its buttons grow to 710.
void SettingsPopup::RefreshLayout() {
  const bool facebook = IsEnabled(AuthVendor::Facebook);
  // The Apple button widens to the left when it is alone.
  _apple.root->SetPosition(glm::vec2(facebook ? -kGroupX : 0, 0));
  // The Facebook group widens when its login button is alone.
  const bool alone = !_apple.login->IsActiveSelf() && _facebook.login->IsActiveSelf();
  const float width = alone ? kWideGroup : kNarrowGroup;
  // Facebook is centred both when its login is alone and when Apple is disabled, so a lone logout
  // button is centred too but keeps the narrow width.
  _facebook.root->SetPosition(glm::vec2(alone || !IsEnabled(AuthVendor::Apple) ? 0 : kGroupX, 0));
  // The badge follows the right edge: x is 155 for the narrow group and 340 for the wide one.
  _facebook.badge->SetPosition(glm::vec2(width / 2 - 20, -kVendorButton.y / 2 + 14));
  // Login and logout get the same size, so the button does not jump when one takes the other's
  // place.
  for (engine::Button* button : {_facebook.login, _facebookLogoutButton}) {
    button->SetSize({width - 10, kVendorButton.y});
    if (auto* label = widgets::ButtonLabel(*button))
      label->SetSize({width - 60, kVendorButton.y * 0.62f});
    // The pictures of the button's states are nodes with sizes of their own, and a state may have
    // none.
    for (const auto* look :
         {&button->Looks.Normal, &button->Looks.Pressed, &button->Looks.Disabled}) {
      if (engine::Node* node = look->Get()) node->SetSize({width - 10, kVendorButton.y});
    }
  }
  _facebook.root->SetActive(false);
  _facebook.root->SetActive(facebook);
}

// Measures the upper blocks from the top edge and the lower ones from the bottom. At height 1420
// the profile is at -710 + 190 = -520 and the buttons at 710 - 250 = 460; at 1060 they are at -340
// and 280, which closes the gap of the account block.
void SettingsPopup::LayOut(bool withAccount) {
  const float height = withAccount ? kSettingsPopupPanel.y : kShortPanelHeight;
  const float top = -height / 2;
  engine::Node& panel = *Panel();
  panel.SetSize({kSettingsPopupPanel.x, height});
  // Blocks are found by node name, and a name that is not found is skipped silently, so renaming a
  // node in the constructor means renaming it here.
  const auto place = [&panel](std::string_view name, float y) {
    if (engine::Node* node = panel.FindChild(name)) node->SetPosition(glm::vec2(0, y));
  };
  place("Title", top);
  _closeButton->SetPosition(glm::vec2(kSettingsPopupPanel.x / 2 - 40, top + 40));
  place("Profile", top + 190);
  place("SoundRow", top + 380);
  place("MusicRow", top + 510);
  place("VibrationRow", top + 640);
  place("Authentication", top + 870);
  place("Buttons", height / 2 - 250);
  place("Version", height / 2 - 110);
  place("PageNotice", height / 2 - 110);
}

void SettingsPopup::RefreshUserName() {
  std::string name = _account.DisplayName();
  // The account's name wins over the one chosen in the game.
  if (name.empty()) name = _userModel.GetSelectedName().value_or("");
  // A player who has not chosen a name yet is greeted by rank.
  if (name.empty()) name = SettingsPopupLocalized("settings_no_name");
  _userNameText->SetText(name);
  // The first character whole: a name may begin with a letter of two bytes ("Élise").
  _avatarLetter->SetText(name.empty() ? name : name.substr(0, engine::ReadUtf8(name, 0).Bytes));
  // The player's chosen cat, when the avatar table has a picture of it; else the initial.
  if (!_avatars) {
    const auto text = engine::Resources::Current().LoadText(
        player_data::UserCustomizablesScriptableObject::ResourcePath, {".json"});
    // The table is read once and kept for the popup's life. A missing or unreadable file leaves an
    // empty table, so it is neither loaded nor logged again at each refresh.
    try {
      _avatars = text ? player_data::UserCustomizablesScriptableObject::FromText(*text)
                      : player_data::UserCustomizablesScriptableObject{};
    } catch (const std::exception& error) {
      spdlog::error("The avatar table cannot be read: {}", error.what());
      _avatars.emplace();
    }
  }
  const auto* avatar = _avatars->Find(_userModel.GetSelectedAvatarId());
  // An avatar that is unknown, or known but without a sprite, falls back to the plain card with
  // the letter on it.
  const bool picture = avatar && !avatar->AvatarSprite.empty();
  _playerAvatarIcon->SetDefaultPicture(picture ? std::string_view(avatar->AvatarSprite)
                                               : "ui/card");
  _avatarLetter->SetActive(!picture);
}

void SettingsPopup::OnLogoutClicked() {
  core::ConfirmationPopupArgs args;
  args.titleText = SettingsPopupLocalized("confirmation_logout_title");
  args.contentText = SettingsPopupLocalized("confirmation_logout_content");
  args.blueBtnText = SettingsPopupLocalized("buttonCancel");
  args.redBtnText = SettingsPopupLocalized("settings_logout");
  // The settings are still open under the question: showing them again changes nothing.
  args.OnBlueBtnClicked = [this] { Popups().ShowPopupByType(core::PopupType::Settings); };
  // Logging out covers all vendors, although the button stands in the Facebook group.
  args.OnRedBtnClicked = [this] { _account.LogoutAll(); };
  Popups().ShowPopupByTypeAndArgs(core::PopupType::Confirmation, args);
}

void SettingsPopup::OnAuthenticationSucceed(core::AuthenticationSucceedEvent& event) {
  AfterSignIn(event.Vendor);
}

// Takes the vendor by value because the coroutine is suspended while the bonus is shown, and the
// event reference may be gone by the time it resumes. The buttons change only after the bonus has
// been shown.
engine::Task<> SettingsPopup::AfterSignIn(AuthVendor vendor) {
  co_await _account.TryGiveLoginBonus();
  VendorGroup& group = Group(vendor);
  // The bonus block is not a child of the login button, so hiding the button alone would leave it
  // on screen.
  group.bonusBlock->SetActive(false);
  ShowLoginButton(vendor, false);
  if (vendor == AuthVendor::Facebook) {
    _facebookLogoutButton->SetActive(true);
    Bind(*_facebookLogoutButton, [this] { OnLogoutClicked(); });
  }
  // Both read the login flags, so they follow the ShowLoginButton call.
  RefreshCaption();
  RefreshLayout();
}

// Puts a vendor back to signed out: the login button returns with a fresh handler, which the tap
// had removed. The vendor is checked by name because Group would take any other value for
// Facebook.
void SettingsPopup::RestoreButtons(AuthVendor vendor) {
  if (vendor == AuthVendor::Facebook) _facebookLogoutButton->SetActive(false);
  if (vendor == AuthVendor::Facebook || vendor == AuthVendor::Apple) ShowLoginButton(vendor, true);
}

void SettingsPopup::OnAuthenticationFailed(core::AuthenticationFailedEvent& event) {
  RestoreButtons(event.Vendor);
}

// Unlike a failed attempt, this can bring back a login button that was hidden, so the caption and
// the widths are worked out again.
void SettingsPopup::OnAuthenticationRevoked(core::AuthenticationRevokedEvent& event) {
  RestoreButtons(event.Vendor);
  RefreshCaption();
  RefreshLayout();
}

void SettingsPopup::OnSocialNameReceived(core::SocialNameReceivedEvent&) { RefreshUserName(); }

// Undoes what OnShow added. It relies on OnShow having run, as at() throws when the three switch
// subscriptions are not there.
void SettingsPopup::OnHide() {
  _pageNotice->Hide();
  _soundSwitcher->OnChanged.Remove(_toggleBindings.at(0));
  _musicSwitcher->OnChanged.Remove(_toggleBindings.at(1));
  _vibrationSwitcher->OnChanged.Remove(_toggleBindings.at(2));
  _toggleBindings.clear();
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  // Login handlers are kept in their groups and not in the list above. An id of zero means the
  // button was hidden or an attempt is under way.
  for (AuthVendor vendor : {AuthVendor::Apple, AuthVendor::Facebook}) {
    VendorGroup& group = Group(vendor);
    if (group.loginBinding) group.login->OnClick.Remove(group.loginBinding);
    group.loginBinding = 0;
  }
  // With no vendor enabled nothing was subscribed, and the flags keep the removal matched to that.
  if (_busSubscribed) {
    _bus.Remove(*this, &SettingsPopup::OnAuthenticationSucceed);
    _bus.Remove(*this, &SettingsPopup::OnAuthenticationFailed);
    _bus.Remove(*this, &SettingsPopup::OnAuthenticationRevoked);
    _busSubscribed = false;
  }
  if (_socialNameSubscribed) {
    _bus.Remove(*this, &SettingsPopup::OnSocialNameReceived);
    _socialNameSubscribed = false;
  }
}

void OpenSettingsPopup(core::PopupManager& popups) {
  // The managers keep mute flags and the switches show the opposite.
  SettingsPopupArgs args;
  args.IsSoundOn = !core::AudioManager::SoundIsMuted();
  args.IsMusicOn = !core::AudioManager::MusicIsMuted();
  args.IsVibrationOn = !core::VibrationManager::VibrationIsMuted();
  popups.ShowPopupByTypeAndArgs(core::PopupType::Settings, args);
}

}  // namespace app
