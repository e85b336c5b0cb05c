#include "player_data/content/web_pictures.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/files.h"
#include "player_data/config/download_client.h"

namespace player_data {
namespace {

/// The width and height of a PNG picture, read from its header; nothing for anything else.
std::optional<glm::ivec2> PngSize(const std::string& bytes) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature),
                                       reinterpret_cast<const unsigned char*>(bytes.data()))) {
    return std::nullopt;
  }
  auto big = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
  };
  const std::uint32_t width = big(16);
  const std::uint32_t height = big(20);
  constexpr std::uint32_t kLargest = 4096;
  if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
  return glm::ivec2(static_cast<int>(width), static_cast<int>(height));
}

/// A stable name for an address (FNV-1a, 64 bits).
std::string DigestOf(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return fmt::format("{:016x}", hash);
}

}  // namespace

engine::Task<const engine::SpriteFrame*> WebPictures::Load(std::string url) {
  const WebPicture picture = co_await Fetch(std::move(url));
  if (!picture.Error.empty()) spdlog::debug("A picture could not be had: {}", picture.Error);
  co_return picture.Sprite;
}

WebPictures::WebPictures(std::filesystem::path folder, std::string spritePrefix)
    // No time-out of its own: a slow picture keeps its screen waiting, and the back key leaves it.
    : _folder(std::move(folder)),
      _spritePrefix(std::move(spritePrefix)),
      _client(std::make_unique<DownloadClient>("", 0)) {}

WebPictures::~WebPictures() = default;

bool WebPictures::IsWebAddress(const std::string& url) {
  std::string scheme = url.substr(0, std::min<std::size_t>(url.size(), 8));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

engine::Task<WebPicture> WebPictures::Fetch(std::string url) {
  if (!IsWebAddress(url)) co_return WebPicture{.Error = "the address is not a web address"};
  const std::string key = DigestOf(url);
  const std::string spritePath = _spritePrefix + key;
  auto* library = engine::SpriteLibrary::Current();
  if (library && library->Has(spritePath))
    co_return WebPicture{.Sprite = library->Find(spritePath)};
  DownloadAnswer answer;
  try {
    answer = co_await _client->Get(url);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    co_return WebPicture{.Error = error.what()};
  }
  const std::optional<glm::ivec2> size = PngSize(answer.Body);
  // An answer without a picture in it is not an error: there is just no picture.
  if (!size) co_return WebPicture{};
  const std::filesystem::path file = _folder / (key + ".png");
  try {
    std::filesystem::create_directories(_folder);
    // A cache: a damaged picture is fetched again, it needs no kept copy.
    engine::files::WriteAtomically(file, answer.Body, {.KeepCopy = false});
  } catch (const std::exception& error) {
    spdlog::warn("A downloaded picture could not be kept: {}", error.what());
    co_return WebPicture{.Error = error.what()};
  }
  if (!library) co_return WebPicture{};
  engine::SpriteFrame frame;
  frame.Path = spritePath;
  frame.ImagePath = file.string();
  frame.ImageSize = *size;
  frame.Pixels = engine::Rect{{0, 0}, glm::vec2(*size)};
  library->Add(frame);
  co_return WebPicture{.Sprite = library->Find(spritePath)};
}

}  // namespace player_data
