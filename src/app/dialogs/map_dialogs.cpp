/*
 * Creates the settings, rating and avatar popups under the popup root and hands them the services
 * they use. Platform work reaches the settings as callbacks and values in SettingsActions.
 * Services taken with Resolve are required, while those taken with TryResolve may be absent. The
 * avatar table is loaded from a resource, and its popup is added even when that fails.
 */
#include "app/dialogs/map_dialogs.h"

#include <spdlog/spdlog.h>

#include "accounts/game/account_facade.h"
#include "accounts/game/user_profile_service.h"
#include "app/dialogs/avatar_popups.h"
#include "app/dialogs/rate_us.h"
#include "app/dialogs/settings_popup.h"
#include "app/entry/version_fetcher.h"
#include "core/features/feature_utils.h"
#include "core/widgets/page_notice.h"
#include "engine/container.h"
#include "engine/resources.h"
#include "level/economy/economy_source.h"
#include "platform/browser/browser.h"
#include "platform/share_sheet.h"
#include "player_data/config/api_utils.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_model.h"
#include "rewards/authentication_manager.h"

namespace app {

void AddMapDialogs(engine::Node& root, engine::Container& services, core::PopupManager& popups,
                   core::EventAggregator& bus) {
  auto& user = services.Resolve<player_data::UserModel>();
  SettingsActions actions;
  // Runs on request, after AddMapDialogs has returned: user and services are held by reference and
  // must outlive the settings popup. The account is looked up on each call, so the current user id
  // is sent.
  actions.OpenCustomerSupport = [&user, &services](core::widgets::PageNotice& notice) {
    // The account's own id, as the server platform knows the player.
    auto* account = services.TryResolve<accounts::KIVAccountFacade>();
    player_data::SupportPage page;
    page.Link = player_data::ApiUtils::SupportLink();
    page.AppVersion = VersionFetcher::GetVersion();
    // The support desk tells the players of each platform apart ("android" here).
    player_data::ApiUtils::TryGetPlatformType(page.PlatformType);
    // The settings stay open: their own notice tells of a page that did not open.
    core::widgets::PageLinks links(platform::OpenUrl);
    links.SetNotice(&notice);
    // KivId is empty when there is no account service or no user id. The links object lives only
    // until the end of this callback.
    player_data::ErrorPopupUtils::OpenCustomerSupport(
        page,
        player_data::SupportIdentifiers{
            .KivId = account && account->GetUserId() ? *account->GetUserId() : std::string()},
        user, links);
  };
  actions.Share = [](const std::string& title, const std::string& text) {
    return platform::ShareText(title, text);
  };
  // The store link and the signature are read once, here, while the version above is read at each
  // support request.
  actions.StorePage = player_data::ApiUtils::BrowserStoreLink();
  actions.BuildSignature = VersionFetcher::GetBuildSignatureFromFile();
  // The actions are moved into the popup, so they must be complete by this point.
  root.AddChild<SettingsPopup>(
      popups, bus, services.Resolve<ISettingsAccount>(), user,
      services.TryResolve<core::FeatureUtils>(), services.TryResolve<level::IEconomySource>(),
      std::move(actions),
      rewards::AvatarPictureSources{
          .Authentication = services.TryResolve<rewards::AuthenticationManager>(),
          .Bus = &bus,
          .Profile = services.TryResolve<accounts::UPSController>(),
          .Pictures = services.TryResolve<rewards::ProfilePictures>()});
  root.AddChild<RateUsPopup>(popups);
  // The avatar and name choices are registered; nothing opens them yet.
  player_data::UserCustomizablesScriptableObject avatars;
  // A missing resource skips the parsing without a log line and leaves the table default-made.
  if (const auto text = engine::Resources::Current().LoadText(
          player_data::UserCustomizablesScriptableObject::ResourcePath, {".json"})) {
    try {
      // If FromText throws, nothing is assigned: the table stays default-made and the popups below
      // are still added.
      avatars = player_data::UserCustomizablesScriptableObject::FromText(*text);
    } catch (const std::exception& error) {
      spdlog::error("The avatar table cannot be read: {}", error.what());
    }
  }
  root.AddChild<AvatarSelectingPopup>(popups, std::move(avatars));
  root.AddChild<AvatarRenamePopup>(popups);
}

}  // namespace app
