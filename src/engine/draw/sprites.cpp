/*
 * Finds sprites by path and reads their atlases on demand. The index maps a path to an atlas name;
 * Find looks among the frames already held, then has LoadAtlas read the indexed atlas and store
 * its frames through Add. Frames are held by unique_ptr and outlast UnloadAtlas, so pointers
 * handed out stay good while the library lives. Unreadable files are logged, not thrown to the
 * caller, and a path that cannot be found is reported once.
 */
#include "engine/draw/sprites.h"

#include <array>
#include <fstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/json_parse.h"
#include "engine/missing_assets.h"

namespace engine {
namespace {

// Kept per thread: a library becomes current only on the thread that makes it or passes it to
// SetCurrent.
thread_local SpriteLibrary* tCurrentLibrary = nullptr;

/// The width and height in a PNG file's header, or (0, 0) when it is no PNG.
glm::ivec2 PngSize(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<unsigned char, 24> header{};
  // Fails for a missing file or one shorter than 24 bytes, which hold the signature (8), chunk
  // length (4), chunk type (4), width (4) and height (4).
  if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) return {0, 0};
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1A, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), header.begin())) return {0, 0};
  // PNG stores numbers with the highest byte first: 00 00 04 00 gives 4 << 8, or 1024.
  auto read32 = [&header](int at) {
    return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                            header[at + 3]);
  };
  return {read32(16), read32(20)};
}

nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot be opened");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return json::ParseUnordered(text);
}

}  // namespace

glm::vec2 SpriteFrame::Uv(glm::vec2 framePixel) const {
  if (ImageSize.x <= 0 || ImageSize.y <= 0) return {0, 0};
  // Half a pixel in from the frame's edges, so that filtering never blends in a neighbour.
  const glm::vec2 inset = glm::min(glm::vec2(0.5f), Pixels.Size * 0.5f);
  // A frame 32 wide at x 64 in an image 256 wide maps pixel 0 to 64.5 / 256 and pixel 32 to 95.5 /
  // 256. The inset is at most half the frame, so the clamp's lower bound never passes its upper
  // one.
  framePixel = glm::clamp(framePixel, inset, Pixels.Size - inset);
  return (Pixels.Min + framePixel) / glm::vec2(ImageSize);
}

SpriteLibrary::SpriteLibrary() {
  if (!tCurrentLibrary) tCurrentLibrary = this;
}

SpriteLibrary::SpriteLibrary(std::filesystem::path contentDir) : SpriteLibrary() {
  _atlasDir = contentDir / "atlases";
  const std::filesystem::path indexPath = _atlasDir / "index.json";
  try {
    const nlohmann::json index = ReadJson(indexPath);
    // A value that is not a string throws here; the entries read before it stay in the index.
    for (const auto& [sprite, atlas] : index.items()) _index[sprite] = atlas.get<std::string>();
  } catch (const std::exception& error) {
    spdlog::error("The sprite index \"{}\" cannot be read: {}", indexPath.string(), error.what());
  }
}

SpriteLibrary::~SpriteLibrary() {
  if (tCurrentLibrary == this) tCurrentLibrary = nullptr;
}

SpriteLibrary* SpriteLibrary::Current() { return tCurrentLibrary; }
void SpriteLibrary::SetCurrent(SpriteLibrary* library) { tCurrentLibrary = library; }

// A frame put in by Add counts as well as an indexed path. No atlas is read, so Find may still
// return null for a path accepted here.
bool SpriteLibrary::Has(std::string_view path) const {
  return _frames.contains(path) || _index.contains(path);
}

void SpriteLibrary::Add(SpriteFrame frame) {
  // Frames are updated in place: pictures, particles and rigs hold pointers to them.
  if (auto it = _frames.find(frame.Path); it != _frames.end()) {
    *it->second = std::move(frame);
    return;
  }
  // The key is copied out first, because moving the frame takes its Path along.
  std::string path = frame.Path;
  _frames[path] = std::make_unique<SpriteFrame>(std::move(frame));
}

const SpriteFrame* SpriteLibrary::Find(std::string_view path) {
  if (auto it = _frames.find(path); it != _frames.end()) return it->second.get();
  auto atlas = _index.find(path);
  if (atlas == _index.end()) {
    ReportMissing(path, "no atlas holds it");
    return nullptr;
  }
  if (!_loadedAtlases.contains(atlas->second)) {
    LoadAtlas(atlas->second);
    if (auto it = _frames.find(path); it != _frames.end()) return it->second.get();
  }
  ReportMissing(path, fmt::format("atlas \"{}\" lacks it", atlas->second));
  return nullptr;
}

void SpriteLibrary::LoadAtlas(const std::string& atlas) {
  // Marked before reading, so that an atlas that fails to load is not read again for each of its
  // sprites.
  _loadedAtlases.insert(atlas);
  // Atlas names come from the index, which is content: keep them to plain file names.
  if (atlas.empty() || atlas.find_first_of("/\\") != std::string::npos || atlas.starts_with(".")) {
    spdlog::error("The atlas name \"{}\" is not a plain file name", atlas);
    return;
  }
  const std::filesystem::path path = _atlasDir / (atlas + ".json");
  try {
    const nlohmann::json json = ReadJson(path);
    const std::string image = json.at("image").get<std::string>();
    if (image.find_first_of("/\\") != std::string::npos || image.starts_with(".")) {
      throw std::runtime_error(fmt::format("image \"{}\" is not a plain file name", image));
    }
    const std::filesystem::path imagePath = _atlasDir / image;
    const glm::ivec2 imageSize = PngSize(imagePath);
    // The frames are still added, with an ImageSize of (0, 0), for which Uv returns (0, 0).
    if (imageSize == glm::ivec2(0, 0)) {
      spdlog::error("The atlas image \"{}\" cannot be read", imagePath.string());
    }
    // An entry lacking x, y, w or h throws and ends the loop; the frames added before it remain.
    for (const auto& [name, entry] : json.at("frames").items()) {
      SpriteFrame frame;
      frame.Path = name;
      frame.ImagePath = imagePath.string();
      frame.ImageSize = imageSize;
      frame.Pixels = {{entry.at("x").get<float>(), entry.at("y").get<float>()},
                      {entry.at("w").get<float>(), entry.at("h").get<float>()}};
      if (auto pivot = entry.find("pivot"); pivot != entry.end()) {
        frame.Pivot = {pivot->at(0).get<float>(), pivot->at(1).get<float>()};
      }
      if (auto slice = entry.find("slice"); slice != entry.end()) {
        frame.Slice = {slice->at(0).get<float>(), slice->at(1).get<float>(),
                       slice->at(2).get<float>(), slice->at(3).get<float>()};
      }
      Add(std::move(frame));
    }
  } catch (const std::exception& error) {
    spdlog::error("The atlas \"{}\" cannot be read: {}", path.string(), error.what());
  }
}

std::string SpriteLibrary::UnloadAtlas(std::string_view atlas) {
  if (auto it = _loadedAtlases.find(atlas); it != _loadedAtlases.end()) _loadedAtlases.erase(it);
  // Frames of one atlas share the ImagePath that LoadAtlas gave them, so the first match is
  // enough. The result is empty when no held frame is indexed under the atlas.
  for (const auto& [path, frame] : _frames) {
    auto it = _index.find(path);
    if (it != _index.end() && it->second == atlas) return frame->ImagePath;
  }
  return {};
}

void SpriteLibrary::ReportMissing(std::string_view path, std::string_view why) {
  // The set filters out repeats; the vector keeps the order of first requests, which a sorted set
  // would lose.
  if (!_reported.insert(std::string(path)).second) return;
  _missing.emplace_back(path);
  spdlog::debug("Sprite \"{}\": {}", path, why);
  ReportMissingAsset("sprite", path);
}

}  // namespace engine
