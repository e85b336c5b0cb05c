#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/describe.hpp>

#include "bonuses/inapp/inapps.h"

namespace bonuses {

/// One element of a message's screen: its picture, its place and, for the countdown, its text.
/// A member that the document leaves out keeps its default; an optional one given as null is
/// absent.
struct InAppAsset {
  std::optional<bool> enabled = false;
  std::optional<std::string> text = std::string();
  std::optional<std::string> url;
  std::optional<std::int32_t> x = 0;
  std::optional<std::int32_t> y = 0;
};
BOOST_DESCRIBE_STRUCT(InAppAsset, (), (enabled, text, url, x, y))

struct InAppAssets {
  std::optional<InAppAsset> backgroundImage;
  std::optional<InAppAsset> okButton;
  std::optional<InAppAsset> cancelButton;
  std::optional<InAppAsset> welcomeText;
  std::optional<InAppAsset> timer;
};
BOOST_DESCRIBE_STRUCT(InAppAssets, (),
                      (backgroundImage, okButton, cancelButton, welcomeText, timer))

struct InAppLayoutConfiguration {
  std::optional<std::int32_t> actionType;
  /// The action's name and arguments.
  std::optional<std::string> actionData;
  std::string requiredResources;
};
BOOST_DESCRIBE_STRUCT(InAppLayoutConfiguration, (), (actionType, actionData, requiredResources))

/// A message's layout document.
struct InAppLayout {
  std::string type;
  std::optional<InAppLayoutConfiguration> configuration;
  std::optional<InAppAssets> assets;

  /// Reads a message's document; throws for one that is null or not an object.
  static InAppLayout Read(const net::AnyJson& document);
};
BOOST_DESCRIBE_STRUCT(InAppLayout, (), (type, configuration, assets))

/// What the in-app popup is shown with.
struct InAppViewModel {
  std::shared_ptr<InAppPopup> InApp;
  InAppLayout Layout;
  /// Its action collects a gift (a coupon): a stray tap beside the message does not close it,
  /// as closing drops the message and the gift with it. Its close button still declines it.
  bool HoldsGift = false;
};

}  // namespace bonuses
