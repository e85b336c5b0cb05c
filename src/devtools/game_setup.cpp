/*
 * Builds the developer's setup screen and carries its values between the input fields, the
 * providers and the stored preferences. GameSetup creates its three parts hidden; a Setup...With
 * call shows one, hands it its providers, then runs Initialize and LoadSettings, in that order
 * because loading is skipped on a part that is not initialised. Apply goes the other way: each
 * shown part passes its fields to its provider, the environment part also writes the preferences,
 * and GameSetup saves the store and raises OnSetupDone. The settings store is one process-wide
 * object, shared by pointer.
 */
#include "devtools/game_setup.h"

#include <spdlog/spdlog.h>

#include "accounts/game/client_id.h"
#include "accounts/game/client_identity.h"
#include "core/widgets/widgets.h"
#include "devtools/clear_progress.h"
#include "devtools/dev_widgets.h"
#include "engine/camera.h"
#include "engine/localization.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace devtools {
namespace {

namespace widgets = core::widgets;

// Positions on the panel count from its centre with y growing downwards, so the 1640 high panel
// runs from -820 to 820 and the first row lies at -640.
constexpr glm::vec2 kGameSetupPanel{1000, 1640};
constexpr float kRowStep = 118;
constexpr float kFirstRow = -640;
constexpr glm::vec2 kWideButton{520, 140};
constexpr engine::Color kBackground = engine::Color::FromHex(0x3d6e8f);

// The text is looked up at the moment of the call, and the constructors below call it, so the
// localization has to be ready before a GameSetup is built.
std::string GameSetupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// Row(0) is -640, Row(3) is -640 + 3 * 118 = -286 and Row(7) is 186. The parts share this one
// numbering: 0 to 4 environment, 5 and 6 user info, 7 build information. A row added to one part
// moves those after it.
float Row(int index) { return kFirstRow + kRowStep * static_cast<float>(index); }

}  // namespace

// --- PlayerPrefsDataSource -----------------------------------------------------------------------

int PlayerPrefsDataSource::Get(const std::string& key, int fallback) const {
  // The type of the fallback picks the overload: a literal 0 reads an int, a std::string reads
  // text. A double such as 0.5 would not compile, being equally close to int and float.
  return engine::Preferences::Current().GetInt(key, fallback);
}
float PlayerPrefsDataSource::Get(const std::string& key, float fallback) const {
  return engine::Preferences::Current().GetFloat(key, fallback);
}
std::string PlayerPrefsDataSource::Get(const std::string& key, const std::string& fallback) const {
  return engine::Preferences::Current().GetString(key, fallback);
}
void PlayerPrefsDataSource::Set(const std::string& key, int value) {
  engine::Preferences::Current().SetInt(key, value);
}
void PlayerPrefsDataSource::Set(const std::string& key, float value) {
  engine::Preferences::Current().SetFloat(key, value);
}
void PlayerPrefsDataSource::Set(const std::string& key, const std::string& value) {
  engine::Preferences::Current().SetString(key, value);
}
void PlayerPrefsDataSource::Delete(const std::string& key) {
  engine::Preferences::Current().DeleteKey(key);
}
// The setters above do not call this. GameSetup::ApplySettings does so once, after the last part
// has written its values.
void PlayerPrefsDataSource::Save() { engine::Preferences::Current().Save(); }

// --- SetupComponentEnvironment -------------------------------------------------------------------

SetupComponentEnvironment::SetupComponentEnvironment() : BaseSetupComponent("SetupEnvironment") {
  // Only the empty rows are made here. The providers are assigned after construction, so the names
  // and texts wait for Initialize and LoadSettings.
  _environments =
      &AddDropdownField(*this, "Environments", GameSetupLocalized("setup_environment"), Row(0));
  _cdn = &AddTextField(*this, "CdnUrl", GameSetupLocalized("setup_cdn"), Row(1));
  _services = &AddTextField(*this, "ServicesUrl", GameSetupLocalized("setup_services"), Row(2));
  _proxyToggle = &AddSwitchField(*this, "UseProxy", GameSetupLocalized("setup_use_proxy"), Row(3));
  _proxy = &AddTextField(*this, "ProxyUrl", GameSetupLocalized("setup_proxy"), Row(4));
}

void SetupComponentEnvironment::Initialize() {
  if (!Environments || !_environments || !_cdn || !_services) return;
  // Dropdown positions, the stored index and ValidIndex all refer to this copy, so the names must
  // be filled in the same order.
  _list = Environments->GetEnvironments();
  std::vector<std::string> names;
  for (const Environment& environment : _list) names.push_back(environment.Name);
  _environments->Fill(std::move(names));
  _environments->Dropdown().OnChanged.Add(*this, &SetupComponentEnvironment::OnEnvironmentChanged);
  _proxyToggle->OnChanged.Add(*this, &SetupComponentEnvironment::OnProxyToggled);
  _isInitialized = true;
}

// With three environments, 2 stays 2, while 3 and -1 become 0. An empty list also gives 0, which
// is no valid position then, so LoadSettings checks for an empty list before it indexes.
int SetupComponentEnvironment::ValidIndex(int index) const {
  // A list that became shorter since the position was stored: the first environment.
  return index >= 0 && index < static_cast<int>(_list.size()) ? index : 0;
}

// Choosing an environment replaces both address fields, including anything typed there by hand.
// The proxy belongs to no list entry and is left alone.
void SetupComponentEnvironment::OnEnvironmentChanged(int index) {
  if (index < 0 || index >= static_cast<int>(_list.size())) return;
  _cdn->Input().SetText(_list[index].CdnUrl);
  _services->Input().SetText(_list[index].ServicesBaseUrl);
}

void SetupComponentEnvironment::OnProxyToggled(bool on) { _proxy->SetInteractable(on); }

void SetupComponentEnvironment::LoadSettings() {
  if (!_isInitialized || !LocalDataSource || _list.empty()) return;
  const int index = ValidIndex(LocalDataSource->Get(SaveKeyEnvironmentIndex, 0));
  // Selected before the texts are set: should the selection raise OnChanged, the handler writes
  // the environment's own addresses, and the stored ones must come after it to win.
  _environments->Select(index);
  const Environment& chosen = _list[index];
  _cdn->Input().SetText(LocalDataSource->Get(SaveKeyCdnUrl, chosen.CdnUrl));
  _services->Input().SetText(LocalDataSource->Get(SaveKeyServicesBaseUrl, chosen.ServicesBaseUrl));
  _proxy->Input().SetText(LocalDataSource->Get(SaveKeyProxy, std::string()));
  // The switch itself is not stored. Every load starts with the proxy off and its field locked,
  // though the stored address is already filled in.
  _proxyToggle->SetIsOn(false, false);
  _proxy->SetInteractable(false);
}

void SetupComponentEnvironment::ApplySettings() {
  if (!_isInitialized) return;
  const int index = _environments->Dropdown().Value();
  Environment environment;
  environment.Name = _environments->Caption();
  environment.CdnUrl = _cdn->Input().Text();
  environment.ServicesBaseUrl = _services->Input().Text();
  // The provider gets an empty proxy while the switch is off, whatever the field holds.
  environment.Proxy = _proxyToggle->IsOn() ? _proxy->Input().Text() : std::string();
  // Handed over before anything is stored: if the provider throws on a bad address, the
  // preferences keep their earlier values and GameSetup::ApplySettings shows the reason.
  Environments->SetEnvironment(environment);
  if (!LocalDataSource) return;
  LocalDataSource->Set(SaveKeyEnvironmentIndex, index);
  // An address left as its environment gives it is not kept: the environment's own may move
  // (the embedded backend takes a free port at every start).
  const Environment* own =
      index >= 0 && index < static_cast<int>(_list.size()) ? &_list[index] : nullptr;
  // The member pointer tells which address of the chosen environment to compare with. If the field
  // still equals it, the key is deleted and the next LoadSettings falls back to the list entry; an
  // edited text is stored and wins over the entry. Without a chosen entry the text is stored as it
  // is.
  const auto keep = [this, own](const char* key, const std::string& text,
                                std::string Environment::* address) {
    if (own && text == own->*address) {
      LocalDataSource->Delete(key);
    } else {
      LocalDataSource->Set(key, text);
    }
  };
  keep(SaveKeyCdnUrl, _cdn->Input().Text(), &Environment::CdnUrl);
  keep(SaveKeyServicesBaseUrl, _services->Input().Text(), &Environment::ServicesBaseUrl);
  // Kept even while the switch is off, for the next time it is on.
  LocalDataSource->Set(SaveKeyProxy, _proxy->Input().Text());
}

// --- SetupComponentUserInfo ----------------------------------------------------------------------

SetupComponentUserInfo::SetupComponentUserInfo() : BaseSetupComponent("SetupUserInfo") {
  _group = &AddTextField(*this, "ABGroup", GameSetupLocalized("setup_ab_group"), Row(5));
  _group->Input().CharacterLimit = 8;
  _clientId = &AddTextField(*this, "ClientId", GameSetupLocalized("setup_client_id"), Row(6));
  _clientId->Input().Content = engine::TextInput::ContentType::Alphanumeric;
  _clientId->Input().CharacterLimit = 64;
}

// The client id provider is not required here. Without one the part still works for the group, and
// LoadSettings hides the client id row.
void SetupComponentUserInfo::Initialize() { _isInitialized = ABGroupInfo && _group && _clientId; }

void SetupComponentUserInfo::LoadSettings() {
  if (!_isInitialized) return;
  _group->Input().SetText(ABGroupInfo->GetGroup());
  // The field's parent is switched, so that everything in the row goes with the field.
  if (Node* row = _clientId->Parent()) row->SetActive(ClientIdProvider != nullptr);
  if (ClientIdProvider) _clientId->Input().SetText(ClientIdProvider->GetClientId().value_or(""));
}

void SetupComponentUserInfo::ApplySettings() {
  if (!_isInitialized) return;
  // An empty group field leaves the current group as it is, unlike the client id below, where the
  // empty text is passed on.
  if (!_group->Input().Text().empty()) ABGroupInfo->SetGroup(_group->Input().Text());
  // An empty text clears the override.
  if (ClientIdProvider) ClientIdProvider->SetClientId(_clientId->Input().Text());
}

// --- SetupComponentBuildInfo ---------------------------------------------------------------------

SetupComponentBuildInfo::SetupComponentBuildInfo() : BaseSetupComponent("SetupBuildInfo") {
  _lines = &AddChild<engine::Node>("Lines");
  _lines->SetPosition(glm::vec2(0, Row(7)));
}

// Makes one label per entry at once, which is why this part's load and apply are empty. Each call
// appends labels and removes none.
void SetupComponentBuildInfo::Initialize() {
  if (!BuildInfo) return;
  float y = 0;
  for (const auto& [key, value] : BuildInfo->GetBuildInfo()) {
    auto& line = widgets::AddLabel(*_lines, "Info" + key, "<b>" + key + "</b> - " + value,
                                   {kRowWidth, 50}, 34);
    // Needed for the bold tags around the key to take effect instead of showing as text.
    line.SetRichText(true);
    line.SetPosition(glm::vec2(0, y));
    // Lines are 50 high and 54 apart. Counted from Row(7) = 186, the fourth lies at 186 + 3 * 54 =
    // 348, close to the delete button at 380.
    y += 54;
  }
}

// --- GameSetup -----------------------------------------------------------------------------------

GameSetup::GameSetup() : engine::Node("GameSetup") {
  auto& panel = widgets::AddPanel(*this, "Panel", kGameSetupPanel);
  widgets::AddRibbon(panel, "Title", GameSetupLocalized("setup_title"), 760)
      .SetPosition(glm::vec2(0, -kGameSetupPanel.y / 2));
  // The parts start hidden: the setup stage shows those it hands providers.
  panel.AddChild<SetupComponentEnvironment>().SetActive(false);
  panel.AddChild<SetupComponentUserInfo>().SetActive(false);
  panel.AddChild<SetupComponentBuildInfo>().SetActive(false);

  _deleteProgressBtn =
      &widgets::AddButton(panel, "DeleteProgress", widgets::ButtonColor::Red,
                          GameSetupLocalized("setup_delete_progress"), kWideButton);
  _deleteProgressBtn->SetPosition(glm::vec2(0, 380));
  _deleteProgressBtn->OnClick.Add(*this, [this] { DeleteProgress(); });
  _status = &widgets::AddLabel(panel, "Status", "", {kRowWidth, 150}, 38);
  _status->SetPosition(glm::vec2(0, 530));
  applySettingsBtn = &widgets::AddButton(panel, "Apply", widgets::ButtonColor::Green,
                                         GameSetupLocalized("setup_apply"), kWideButton);
  applySettingsBtn->SetPosition(glm::vec2(0, 690));
  applySettingsBtn->OnClick.Add(*this, [this] { ApplySettings(); });
}

// A function-local static, made at the first call. The environment part keeps a pointer to it,
// which stays valid however often the screen is rebuilt.
IKeyValuePairDataSource& GameSetup::LocalDataSource() {
  static PlayerPrefsDataSource source;
  return source;
}

// The search has to reach inactive nodes, since the constructor leaves every part hidden until its
// providers arrive.
template <class T>
T* GameSetup::FindPart() {
  return FindOfType<T>();
}

void GameSetup::SetupEnvironmentWith(IEnvironmentsProvider* environments) {
  auto* part = FindPart<SetupComponentEnvironment>();
  if (!part) return;
  part->SetActive(true);
  // Both pointers must be set before Initialize, which gives up without an environments provider,
  // and before LoadSettings, which gives up without a store.
  part->Environments = environments;
  part->LocalDataSource = &LocalDataSource();
  part->Initialize();
  part->LoadSettings();
}

void GameSetup::SetupUserInfoWith(accounts::IABGroupProvider* group,
                                  accounts::IClientIdProvider* clientId) {
  auto* part = FindPart<SetupComponentUserInfo>();
  if (!part) return;
  part->SetActive(true);
  part->ABGroupInfo = group;
  part->ClientIdProvider = clientId;
  part->Initialize();
  part->LoadSettings();
}

void GameSetup::SetupBuildInfoWith(IBuildInfoProvider* buildInfo) {
  auto* part = FindPart<SetupComponentBuildInfo>();
  if (!part) return;
  part->SetActive(true);
  part->BuildInfo = buildInfo;
  part->Initialize();
  part->LoadSettings();
}

void GameSetup::ApplySettings() {
  // Unlocked again only when an address is refused. After a success the button stays locked, so a
  // second press cannot raise OnSetupDone again.
  applySettingsBtn->SetEnabled(false);
  try {
    // The environment goes first, so a refusal there leaves the user info unapplied. Parts still
    // hidden were given no providers and are skipped. The casts give the list one element type.
    for (BaseSetupComponent* part :
         {static_cast<BaseSetupComponent*>(FindPart<SetupComponentEnvironment>()),
          static_cast<BaseSetupComponent*>(FindPart<SetupComponentUserInfo>()),
          static_cast<BaseSetupComponent*>(FindPart<SetupComponentBuildInfo>())}) {
      if (part && part->IsActiveSelf()) part->ApplySettings();
    }
  } catch (const std::invalid_argument& refused) {
    // An address the game cannot use: the developer corrects it and applies again.
    spdlog::warn("The setup was not applied: {}", refused.what());
    _status->SetText(GameSetupLocalized("setup_not_applied") + "\n" + refused.what());
    applySettingsBtn->SetEnabled(true);
    return;
  }
  // Saved before the signal, so listeners run with the new settings already written.
  LocalDataSource().Save();
  OnSetupDone.Invoke();
}

// The fields on the screen keep their texts, so pressing Apply afterwards stores them anew.
void GameSetup::DeleteProgress() {
  ClearProgressUtil::ClearProgress();
  _status->SetText(GameSetupLocalized("setup_progress_deleted"));
}

void BuildSetupScene(engine::Scene& scene) {
  auto& camera = scene.Root().AddChild<engine::Camera>("SetupCamera");
  camera.MakeScreenCamera();
  auto& root = scene.Root().AddChild<engine::Node>("SetupRoot");
  // The root sits at the middle of the reference area, which makes the screen's coordinates count
  // from the centre, as the negative first row expects.
  root.SetPosition(engine::kReferenceSize * 0.5f);
  widgets::AddImage(root, "Background", "", engine::kReferenceSize * 3.0f).SetColor(kBackground);
  root.AddChild<GameSetup>();
}

}  // namespace devtools
