#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/draw/sprites.h"
#include "engine/task.h"

namespace player_data {
class DownloadClient;
}

namespace bonuses {

/// Downloads the pictures of in-app messages.
class IInAppPictures {
 public:
  virtual ~IInAppPictures() = default;
  /// The downloaded picture as a sprite, or null (logged) when it cannot be had: an address that
  /// is not http or https, a network or HTTP error, or bytes that are not a PNG picture.
  virtual engine::Task<const engine::SpriteFrame*> Load(std::string url) = 0;
};

/// Keeps each picture in a folder of its own, under a name made from a digest of its address (the
/// address itself never forms a path), and adds it to the sprite library.
class InAppPictures : public engine::Owner, public IInAppPictures {
 public:
  explicit InAppPictures(std::filesystem::path folder);
  ~InAppPictures() override;

  engine::Task<const engine::SpriteFrame*> Load(std::string url) override;

  /// True for an absolute http or https address (any case of the scheme).
  static bool IsWebAddress(const std::string& url);

 private:
  std::filesystem::path _folder;
  std::unique_ptr<player_data::DownloadClient> _client;
};

}  // namespace bonuses
