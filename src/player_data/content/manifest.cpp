/*
 * Finds chapters in a manifest and converts the whole manifest from and to JSON text.
 */
#include "player_data/content/manifest.h"

#include "engine/json.h"

namespace player_data {

Chapter* Manifest::FindChapter(std::int32_t number) {
  for (Chapter& chapter : Chapters) {
    // The pointer leads into the Chapters vector, so adding a chapter may invalidate it.
    if (chapter.Number == number) return &chapter;
  }
  return nullptr;
}

const Chapter* Manifest::FindChapter(std::int32_t number) const {
  return const_cast<Manifest*>(this)->FindChapter(number);
}

std::shared_ptr<Manifest> ReadManifest(std::string_view text) {
  // Blank text is answered here, before the parser could reject it as malformed.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
  const engine::json::Json json = engine::json::Parse(text);
  if (json.is_null()) return nullptr;
  auto manifest = std::make_shared<Manifest>();
  engine::json::Read(json, *manifest);
  return manifest;
}

std::string WriteManifest(const Manifest& manifest) { return engine::json::ToText(manifest); }

}  // namespace player_data
