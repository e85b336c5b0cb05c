/*
 * Turns folders of SVG pictures into atlas pages and an index that tells which page holds each
 * sprite. ReadPlainSprites renders the pictures and applies the settings in sprites.json,
 * WriteAtlas packs sprites into PNG pages with a JSON file of frames beside each, and WriteIndex
 * reads those JSON files back from the folder. The index must therefore be written after all
 * atlases of the folder. Bad names, duplicates and unusable slices stop the work with an
 * exception.
 */
#include "atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "files.h"
#include "packer.h"
#include "svg.h"

namespace content {

using ordered_json = nlohmann::ordered_json;

namespace {

// The first page has the bare atlas name and numbering starts at 2: "ui", "ui_2", "ui_3".
std::string PageName(const std::string& atlas, size_t page) {
  return page == 0 ? atlas : atlas + "_" + std::to_string(page + 1);
}

}  // namespace

// Returns the names of the pages written, without extension, in page order.
std::vector<std::string> WriteAtlas(const std::string& atlas, const std::vector<Sprite>& sprites,
                                    const std::filesystem::path& folder) {
  std::vector<PackInput> inputs;
  for (const Sprite& sprite : sprites) {
    inputs.push_back({sprite.Picture.Width(), sprite.Picture.Height()});
  }
  // Placements are matched to sprites by index, so inputs must keep the order of the sprites.
  const PackResult packed = Pack(inputs);

  std::vector<Image> pages;
  std::vector<ordered_json> frames(packed.Pages.size(), ordered_json::object());
  for (const PackResult::Size& size : packed.Pages) pages.emplace_back(size.W, size.H);
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Placement& at = packed.Placements[i];
    const Sprite& sprite = sprites[i];
    pages[static_cast<size_t>(at.Page)].Blit(sprite.Picture, at.X, at.Y);
    ordered_json frame;
    frame["x"] = at.X;
    frame["y"] = at.Y;
    frame["w"] = sprite.Picture.Width();
    frame["h"] = sprite.Picture.Height();
    frame["pivot"] = {sprite.Pivot[0], sprite.Pivot[1]};
    if (sprite.Slice) frame["slice"] = *sprite.Slice;
    // Finds a repeat within one page, before any file is written. A repeat split over two pages
    // comes to light in WriteIndex.
    if (frames[static_cast<size_t>(at.Page)].contains(sprite.Path)) {
      throw std::runtime_error("the sprite " + sprite.Path + " is made twice");
    }
    frames[static_cast<size_t>(at.Page)][sprite.Path] = std::move(frame);
  }

  std::vector<std::string> names;
  for (size_t page = 0; page < pages.size(); ++page) {
    const std::string name = PageName(atlas, page);
    // The picture goes first, so a new frame file does not name an image that is still to be
    // written.
    pages[page].WritePng(folder / (name + ".png"));
    ordered_json file;
    file["image"] = name + ".png";
    file["frames"] = std::move(frames[page]);
    WriteFileAtomically(folder / (name + ".json"), file.dump(1) + "\n");
    names.push_back(name);
  }
  // Removes pages left by an earlier, larger build. If three pages shrink to one, "_2" and "_3"
  // are deleted and the missing "_4" ends the loop, so page numbers must have no gaps. With no
  // pages at all, the bare name is removed without an existence test, and the search goes on from
  // "_2".
  for (size_t page = pages.size();; ++page) {
    const std::filesystem::path stale = folder / (PageName(atlas, page) + ".json");
    if (page > 0 && !std::filesystem::exists(stale)) break;
    std::filesystem::remove(stale);
    std::filesystem::remove(folder / (PageName(atlas, page) + ".png"));
  }
  return names;
}

// Every JSON file in the folder other than index.json must be a page with "frames"; anything else
// throws.
std::map<std::string, std::string> WriteIndex(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".json" && entry.path().filename() != "index.json") {
      files.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting makes a duplicate name the same two pages on each run.
  std::sort(files.begin(), files.end());
  std::map<std::string, std::string> index;
  for (const std::filesystem::path& file : files) {
    const ordered_json page = ordered_json::parse(ReadFile(file));
    const std::string name = file.stem().string();
    for (const auto& [sprite, frame] : page.at("frames").items()) {
      // When the sprite is already known, emplace keeps the old entry, which gives the error its
      // first page.
      auto [at, added] = index.emplace(sprite, name);
      if (!added) {
        throw std::runtime_error("the sprite " + sprite + " is in both " + at->second + " and " +
                                 name);
      }
    }
  }
  ordered_json out = ordered_json::object();
  for (const auto& [sprite, page] : index) out[sprite] = page;
  WriteFileAtomically(folder / "index.json", out.dump(1) + "\n");
  return index;
}

// Sprite paths are the prefix plus the file's path below the folder, without extension. Entries of
// skip are compared as spelled, so they must be built from the same folder path.
std::vector<Sprite> ReadPlainSprites(const std::filesystem::path& folder, const std::string& prefix,
                                     const std::vector<std::filesystem::path>& skip) {
  ordered_json meta = ordered_json::object();
  const std::filesystem::path metaPath = folder / "sprites.json";
  if (std::filesystem::exists(metaPath)) meta = ordered_json::parse(ReadFile(metaPath));

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".svg" &&
        std::find(skip.begin(), skip.end(), entry.path()) == skip.end()) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());

  static const std::regex kName("[a-z0-9_]+(/[a-z0-9_]+)*");
  std::vector<Sprite> sprites;
  for (const std::filesystem::path& file : files) {
    std::filesystem::path relative = std::filesystem::relative(file, folder);
    relative.replace_extension();
    // The generic form has '/' on every platform, which the name pattern and the keys of
    // sprites.json rely on.
    const std::string name = relative.generic_string();
    if (!std::regex_match(name, kName)) {
      throw std::runtime_error(file.string() + ": sprite names are lower case, digits and '_'");
    }
    const SvgDocument document = SvgDocument::Load(file);
    // The picture is sized by its ink bounds, not by the drawing's page, and slices are measured
    // against that size.
    Sprite sprite{.Path = prefix + "/" + name,
                  .Picture = document.Render("", PixelBounds(document.InkRect(""), 0))};
    if (meta.contains(name)) {
      const ordered_json& entry = meta[name];
      if (entry.contains("pivot")) {
        sprite.Pivot = {entry["pivot"][0].get<double>(), entry["pivot"][1].get<double>()};
      }
      if (entry.contains("slice")) {
        std::array<int, 4> slice = entry["slice"].get<std::array<int, 4>>();
        // The first and third values share the width, the second and fourth the height, and at
        // least one pixel must remain between them. At width 20, 10 and 10 are refused while 10
        // and 9 pass.
        if (slice[0] + slice[2] >= sprite.Picture.Width() ||
            slice[1] + slice[3] >= sprite.Picture.Height() ||
            std::any_of(slice.begin(), slice.end(), [](int v) { return v < 0; })) {
          throw std::runtime_error(metaPath.string() + ": the slice of '" + name +
                                   "' leaves no middle");
        }
        sprite.Slice = slice;
      }
    }
    sprites.push_back(std::move(sprite));
  }
  // A name the game asks for that is only another name of a picture, e.g. the inline text icon
  // "icons/TextSprites_2" for "icons/coin".
  static const std::regex kAlias("[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*");
  // Kept apart from the pictures while the loop runs, so an alias cannot refer to another alias.
  std::vector<Sprite> aliases;
  for (const auto& [name, entry] : meta.items()) {
    auto find = [&](const std::string& wanted) {
      return std::find_if(sprites.begin(), sprites.end(), [&](const Sprite& sprite) {
        return sprite.Path == prefix + "/" + wanted;
      });
    };
    // An entry that is no alias must belong to a picture, so a misspelt name in sprites.json is an
    // error and not silently ignored.
    if (!entry.contains("same_as")) {
      if (find(name) == sprites.end()) {
        throw std::runtime_error(metaPath.string() + ": '" + name + "' is no picture");
      }
      continue;
    }
    const auto original = find(entry["same_as"].get<std::string>());
    if (original == sprites.end() || !std::regex_match(name, kAlias) ||
        find(name) != sprites.end()) {
      throw std::runtime_error(metaPath.string() + ": '" + name +
                               "' must be a new name for a picture of this folder");
    }
    // The copy takes the pixels, pivot and slice along, and WriteAtlas gives it a place of its
    // own.
    Sprite alias = *original;
    alias.Path = prefix + "/" + name;
    aliases.push_back(std::move(alias));
  }
  sprites.insert(sprites.end(), aliases.begin(), aliases.end());
  return sprites;
}

}  // namespace content
