#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/node.h"

namespace engine {

/// One picture in a texture atlas, in the atlas image's pixels.
struct SpriteFrame {
  std::string Path;       // "ui/button_green"
  std::string ImagePath;  // the atlas image file
  glm::ivec2 ImageSize{0, 0};
  Rect Pixels;
  /// Where the sprite's origin sits, as a fraction of the frame from its top left.
  glm::vec2 Pivot{0.5f, 0.5f};
  /// Left, top, right and bottom borders of a 9-sliced sprite, in pixels; zero when not sliced.
  glm::vec4 Slice{0, 0, 0, 0};

  bool IsSliced() const { return Slice != glm::vec4(0, 0, 0, 0); }
  glm::vec2 Size() const { return Pixels.Size; }
  /// Texture coordinates of a point given in the frame's own pixels (0 to Size).
  glm::vec2 Uv(glm::vec2 framePixel) const;
};

/// Every sprite of the content, found by path through the atlas index. An atlas is read the first
/// time one of its sprites is asked for. A missing sprite is reported once and counted, so that a
/// playtest fails on it.
class SpriteLibrary {
 public:
  /// Reads `<contentDir>/atlases/index.json` (a missing index leaves the library empty, reported).
  explicit SpriteLibrary(std::filesystem::path contentDir);
  /// A library with no content (tests add sprites by hand).
  SpriteLibrary();
  ~SpriteLibrary();
  SpriteLibrary(const SpriteLibrary&) = delete;
  SpriteLibrary& operator=(const SpriteLibrary&) = delete;

  /// The library of this thread: the first one made (or the one last set).
  static SpriteLibrary* Current();
  static void SetCurrent(SpriteLibrary* library);

  /// The sprite at `path`, or null (reported once).
  const SpriteFrame* Find(std::string_view path);
  /// True when the index names the sprite (nothing is reported).
  bool Has(std::string_view path) const;
  /// Adds or replaces a sprite.
  void Add(SpriteFrame frame);
  /// Marks an atlas to be read again at its next look-up, and returns its image's path, whose
  /// texture the caller may release. Its frames stay valid (pointers to them are kept).
  std::string UnloadAtlas(std::string_view atlas);

  /// Paths asked for that exist nowhere, in the order first asked.
  const std::vector<std::string>& Missing() const { return _missing; }

 private:
  void LoadAtlas(const std::string& atlas);
  void ReportMissing(std::string_view path, std::string_view why);

  std::filesystem::path _atlasDir;
  std::map<std::string, std::string, std::less<>> _index;  // sprite path -> atlas name
  std::map<std::string, std::unique_ptr<SpriteFrame>, std::less<>> _frames;
  std::set<std::string, std::less<>> _loadedAtlases;
  std::set<std::string, std::less<>> _reported;
  std::vector<std::string> _missing;
};

}  // namespace engine
