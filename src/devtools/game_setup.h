#pragma once

// The developer's setup screen, shown before the game proper starts in a developer build: the
// server environment (content and services addresses, optional proxy), the client id and A/B
// group overrides, and a reset of the local progress. Each part is a setup component that loads
// its settings from the stored preferences and applies them when the developer presses Apply.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/node.h"
#include "engine/signal.h"
#include "player_data/config/api_utils.h"

namespace accounts {
class IABGroupProvider;
class IClientIdProvider;
}  // namespace accounts
namespace engine {
class Button;
class Scene;
class Text;
class Toggle;
}  // namespace engine

namespace devtools {

class DropdownField;
class TextField;

using player_data::Environment;

/// The settings store of the setup screen.
class IKeyValuePairDataSource {
 public:
  virtual ~IKeyValuePairDataSource() = default;
  virtual int Get(const std::string& key, int fallback) const = 0;
  virtual float Get(const std::string& key, float fallback) const = 0;
  virtual std::string Get(const std::string& key, const std::string& fallback) const = 0;
  virtual void Set(const std::string& key, int value) = 0;
  virtual void Set(const std::string& key, float value) = 0;
  virtual void Set(const std::string& key, const std::string& value) = 0;
  /// Forgets the key, so that the next Get answers its fallback.
  virtual void Delete(const std::string& key) = 0;
  virtual void Save() = 0;
};

/// The stored preferences under the unchanged key (no save-key prefix).
class PlayerPrefsDataSource : public IKeyValuePairDataSource {
 public:
  int Get(const std::string& key, int fallback) const override;
  float Get(const std::string& key, float fallback) const override;
  std::string Get(const std::string& key, const std::string& fallback) const override;
  void Set(const std::string& key, int value) override;
  void Set(const std::string& key, float value) override;
  void Set(const std::string& key, const std::string& value) override;
  void Delete(const std::string& key) override;
  void Save() override;
};

/// The server environments the setup screen offers, and the one it applies.
class IEnvironmentsProvider {
 public:
  virtual ~IEnvironmentsProvider() = default;
  virtual std::vector<Environment> GetEnvironments() = 0;
  virtual void SetEnvironment(Environment environment) = 0;
};

/// Lines of build information, in order.
class IBuildInfoProvider {
 public:
  virtual ~IBuildInfoProvider() = default;
  virtual std::vector<std::pair<std::string, std::string>> GetBuildInfo() = 0;
};

/// One part of the setup screen. A part whose providers or screen elements are missing stays
/// uninitialised and ignores load and apply.
class BaseSetupComponent : public engine::Node {
 public:
  using engine::Node::Node;
  virtual void Initialize() = 0;
  virtual void ApplySettings() = 0;
  virtual void LoadSettings() = 0;
};

/// The environment list, the two base addresses and the proxy.
class SetupComponentEnvironment : public BaseSetupComponent {
 public:
  static constexpr const char* SaveKeyEnvironmentIndex = "Setup_SelectedEnvironment";
  static constexpr const char* SaveKeyCdnUrl = "Setup_CDNUrl";
  static constexpr const char* SaveKeyServicesBaseUrl = "Setup_ServicesBaseUrl";
  static constexpr const char* SaveKeyProxy = "Setup_ProxyUrl";

  SetupComponentEnvironment();

  IEnvironmentsProvider* Environments = nullptr;
  IKeyValuePairDataSource* LocalDataSource = nullptr;

  void Initialize() override;
  void ApplySettings() override;
  void LoadSettings() override;

  DropdownField& EnvironmentsDropdown() { return *_environments; }
  TextField& CdnInput() { return *_cdn; }
  TextField& ServicesInput() { return *_services; }
  TextField& ProxyInput() { return *_proxy; }
  engine::Toggle& ProxyToggle() { return *_proxyToggle; }
  bool IsInitialized() const { return _isInitialized; }

 private:
  void OnEnvironmentChanged(int index);
  void OnProxyToggled(bool on);
  /// The environment at `index`, or the first when the stored position lies outside the list.
  int ValidIndex(int index) const;

  DropdownField* _environments = nullptr;
  TextField* _cdn = nullptr;
  TextField* _services = nullptr;
  TextField* _proxy = nullptr;
  engine::Toggle* _proxyToggle = nullptr;
  std::vector<Environment> _list;
  bool _isInitialized = false;
};

/// The A/B group and the client id overrides.
class SetupComponentUserInfo : public BaseSetupComponent {
 public:
  SetupComponentUserInfo();

  accounts::IABGroupProvider* ABGroupInfo = nullptr;
  accounts::IClientIdProvider* ClientIdProvider = nullptr;

  void Initialize() override;
  void ApplySettings() override;
  void LoadSettings() override;

  TextField& GroupInput() { return *_group; }
  TextField& ClientIdInput() { return *_clientId; }

 private:
  TextField* _group = nullptr;
  TextField* _clientId = nullptr;
  bool _isInitialized = false;
};

/// Lines of build information.
class SetupComponentBuildInfo : public BaseSetupComponent {
 public:
  SetupComponentBuildInfo();

  IBuildInfoProvider* BuildInfo = nullptr;

  void Initialize() override;
  void ApplySettings() override {}
  void LoadSettings() override {}

 private:
  engine::Node* _lines = nullptr;
};

/// The setup screen: its parts, the progress reset and the apply button.
class GameSetup : public engine::Node {
 public:
  GameSetup();

  /// The settings store of the screen, one for the process.
  static IKeyValuePairDataSource& LocalDataSource();

  /// Each finds its part on the screen (hidden ones too), shows it, hands it the providers and
  /// runs its Initialize and LoadSettings; without such a part nothing happens.
  void SetupEnvironmentWith(IEnvironmentsProvider* environments);
  void SetupUserInfoWith(accounts::IABGroupProvider* group, accounts::IClientIdProvider* clientId);
  void SetupBuildInfoWith(IBuildInfoProvider* buildInfo);

  /// Locks the apply button, applies every shown part, saves the store, raises OnSetupDone.
  void ApplySettings();
  /// Deletes the saved progress and the stored preferences of this device.
  void DeleteProgress();

  /// Raised once the settings have been applied and saved.
  engine::Signal<> OnSetupDone;

  engine::Button& ApplyButton() { return *applySettingsBtn; }

 private:
  template <class T>
  T* FindPart();

  engine::Button* applySettingsBtn = nullptr;
  engine::Button* _deleteProgressBtn = nullptr;
  engine::Text* _status = nullptr;
};

/// The setup scene's name, and what it holds: a screen camera and the setup screen.
inline constexpr const char* kSetupScene = "SetupScene";
void BuildSetupScene(engine::Scene& scene);

}  // namespace devtools
