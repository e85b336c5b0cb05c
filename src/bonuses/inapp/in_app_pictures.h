#pragma once

#include <filesystem>
#include <utility>

#include "player_data/content/web_pictures.h"

namespace bonuses {

/// Downloads the pictures of in-app messages.
using IInAppPictures = player_data::IWebPictures;

/// Keeps the pictures of in-app messages in their own folder, as the sprites "inapp/<digest>".
class InAppPictures : public player_data::WebPictures {
 public:
  explicit InAppPictures(std::filesystem::path folder)
      : player_data::WebPictures(std::move(folder), "inapp/") {}
};

}  // namespace bonuses
