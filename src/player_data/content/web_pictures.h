#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/draw/sprites.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace player_data {

class DownloadClient;

/// One picture download: the sprite, none when the answer held no picture, and the error text
/// when there was no usable answer (an address that is not http or https, a network or HTTP error,
/// a picture that could not be kept).
struct WebPicture {
  const engine::SpriteFrame* Sprite = nullptr;
  std::string Error;
};

/// Downloads pictures from web addresses (in-app messages, profile pictures, a rival's avatar).
class IWebPictures {
 public:
  virtual ~IWebPictures() = default;
  /// The downloaded picture, or the reason there is none.
  virtual engine::Task<WebPicture> Fetch(std::string url) = 0;
  /// The downloaded picture as a sprite, or null (logged) when it cannot be had.
  virtual engine::Task<const engine::SpriteFrame*> Load(std::string url) = 0;
};

/// Keeps each picture in a folder of its own, under a name made from a digest of its address (the
/// address itself never forms a path), and adds it to the sprite library as `prefix` + digest.
/// Only PNG pictures of at most 4096 pixels a side are taken.
class WebPictures : public engine::Owner, public IWebPictures {
 public:
  WebPictures(std::filesystem::path folder, std::string spritePrefix);
  ~WebPictures() override;

  engine::Task<WebPicture> Fetch(std::string url) override;
  engine::Task<const engine::SpriteFrame*> Load(std::string url) override;

  /// True for an absolute http or https address (any case of the scheme).
  static bool IsWebAddress(const std::string& url);

 private:
  std::filesystem::path _folder;
  std::string _spritePrefix;
  std::unique_ptr<DownloadClient> _client;
};

}  // namespace player_data
