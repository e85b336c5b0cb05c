/*
 * Loads the sprite index first, since the page and rig passes both look sprites up in it; if it
 * cannot be read, that one problem is the whole result. The pages named by the index are then
 * loaded and their frames compared with the real PNG sizes, and after that come rigs, audio
 * databases and fonts. Problems are appended to one list as text, so a page, rig or audio file
 * that cannot be parsed does not stop the checks after it.
 */
#include "check.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <map>

#include "files.h"

namespace content {

using ordered_json = nlohmann::ordered_json;

namespace {

// Stays 0 x 0 when the PNG could not be read, which CheckContent recognises by W.
struct PageSize {
  int W = 0;
  int H = 0;
};

PageSize ReadPngSize(const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  PageSize size;
  // cairo reports a missing or broken file through the surface's status rather than a null
  // pointer, so the surface is destroyed on both paths.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    size = {cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
  }
  cairo_surface_destroy(surface);
  return size;
}

void CheckSprite(const std::map<std::string, std::string>& index, const std::string& sprite,
                 const std::string& where, std::vector<std::string>& problems) {
  // An empty name passes without a report; only a name that the index lacks is a problem.
  if (!sprite.empty() && !index.contains(sprite)) {
    problems.push_back(where + ": the sprite " + sprite + " is in no atlas");
  }
}

}  // namespace

std::vector<std::string> CheckContent(const std::filesystem::path& folder) {
  std::vector<std::string> problems;
  std::map<std::string, std::string> index;
  try {
    const ordered_json file = ordered_json::parse(ReadFile(folder / "atlases" / "index.json"));
    for (const auto& [sprite, atlas] : file.items()) index[sprite] = atlas.get<std::string>();
  } catch (const std::exception& error) {
    return {std::string("atlases/index.json: ") + error.what()};
  }

  std::map<std::string, ordered_json> atlases;
  // Many sprites share a page, so a page's JSON is parsed once, at the first sprite that names it.
  for (const auto& [sprite, atlas] : index) {
    if (!atlases.contains(atlas)) {
      try {
        atlases[atlas] = ordered_json::parse(ReadFile(folder / "atlases" / (atlas + ".json")));
      } catch (const std::exception& error) {
        problems.push_back("atlases/" + atlas + ".json: " + error.what());
        // The frameless entry keeps a broken page from being parsed and reported again for its
        // other sprites. Each of them is still listed as not being on the page.
        atlases[atlas] = ordered_json{{"frames", ordered_json::object()}};
      }
    }
    if (!atlases[atlas]["frames"].contains(sprite)) {
      problems.push_back("atlases/" + atlas + ".json: the index places " + sprite +
                         " here, but it is not");
    }
  }
  for (const auto& [atlas, file] : atlases) {
    // Skips the entries put in for unreadable pages, which have no "image".
    if (!file.contains("image")) continue;
    const std::string image = file["image"].get<std::string>();
    const PageSize size = ReadPngSize(folder / "atlases" / image);
    if (size.W == 0) {
      problems.push_back("atlases/" + image + " cannot be read");
      continue;
    }
    for (const auto& [sprite, frame] : file["frames"].items()) {
      const int x = frame["x"], y = frame["y"], w = frame["w"], h = frame["h"];
      // A frame may end exactly on the page edge: on a page 64 wide, x = 60 with w = 4 passes,
      // while w = 5 reaches 65 and is reported.
      if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > size.W || y + h > size.H) {
        problems.push_back("atlases/" + atlas + ".json: " + sprite + " lies outside its page");
      }
    }
  }

  if (std::filesystem::exists(folder / "rigs")) {
    for (const auto& entry : std::filesystem::directory_iterator(folder / "rigs")) {
      const std::string where = "rigs/" + entry.path().filename().string();
      ordered_json rig;
      try {
        rig = ordered_json::parse(ReadFile(entry.path()));
      } catch (const std::exception& error) {
        problems.push_back(where + ": " + error.what());
        continue;
      }
      // `rig` is not const, so a missing "parts", "skins" or "clips" turns into null here and its
      // loop runs zero times.
      for (const ordered_json& part : rig["parts"]) {
        CheckSprite(index, part["sprite"].get<std::string>(), where, problems);
      }
      for (const auto& [skin, parts] : rig["skins"].items()) {
        for (const auto& [part, sprite] : parts.items()) {
          CheckSprite(index, sprite.get<std::string>(), where, problems);
        }
      }
      for (const auto& [clip, body] : rig["clips"].items()) {
        for (const auto& [part, channels] : body["tracks"].items()) {
          if (!channels.contains("sprite")) continue;
          // A sprite key holds its time at index 0 and the sprite path at index 1.
          for (const ordered_json& key : channels["sprite"]) {
            CheckSprite(index, key[1].get<std::string>(), where, problems);
          }
        }
      }
    }
  }

  // Audio databases map sound ids to clips; every clip must have been built.
  if (std::filesystem::exists(folder / "Audio")) {
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Audio")) {
      if (entry.path().extension() != ".json") continue;
      const std::string where = "Audio/" + entry.path().filename().string();
      // The try covers the lookups as well as the parsing, so a field of the wrong type ends the
      // check of this database only.
      try {
        const ordered_json database = ordered_json::parse(ReadFile(entry.path()));
        for (const ordered_json& clip : database.value("audioData", ordered_json::array())) {
          const std::string path = clip.value("clip", "");
          const bool built = std::filesystem::exists(folder / (path + ".ogg")) ||
                             std::filesystem::exists(folder / (path + ".wav"));
          // An empty path is tested by itself, because the lookups above would then be for files
          // named just ".ogg" or ".wav".
          if (path.empty() || !built) {
            problems.push_back(where + ": the clip of '" + clip.value("id", "") + "' (" + path +
                               ") is not built");
          }
        }
      } catch (const std::exception& error) {
        problems.push_back(where + ": " + error.what());
      }
    }
  }

  for (const char* font : {"fonts/Dosis-ExtraBold.otf", "fonts/Dosis-SemiBold.otf"}) {
    if (!std::filesystem::exists(folder / font))
      problems.push_back(std::string(font) + " is missing");
  }
  return problems;
}

}  // namespace content
