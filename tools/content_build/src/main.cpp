// The content build: turns the sources under content/ into what the game loads. The CMake build
// runs it once per atlas, per sound and for the atlas index, so only changed sources rebuild.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "atlas.h"
#include "check.h"
#include "files.h"
#include "preview.h"
#include "rig.h"
#include "sound.h"
#include "svg.h"
#include "team_colors.h"

namespace fs = std::filesystem;

namespace {

// Filled by the options of the "atlas" subcommand. Colors, Clips, Preview and Stamp may stay
// empty.
struct AtlasOptions {
  std::string Name;
  fs::path Source, Out, Colors, Clips, Preview, Stamp;
};

// One folder of pictures becomes one atlas; characters in it also write their rigs.
void BuildAtlas(const AtlasOptions& options) {
  std::vector<content::Sprite> sprites;
  std::vector<fs::path> characters;
  for (const auto& entry : fs::directory_iterator(options.Source)) {
    if (entry.path().extension() == ".svg" && content::IsCharacter(entry.path())) {
      characters.push_back(entry.path());
    }
  }
  // Directory order is unspecified, so sorting keeps the order of rigs and their sprites the same
  // from run to run.
  std::sort(characters.begin(), characters.end());

  std::vector<content::RigBuild> rigs;
  // The palette and clips are used only for characters, so a folder of plain pictures builds
  // without --colors or --clips.
  if (!characters.empty()) {
    const std::vector<content::TeamColor> colors = content::LoadTeamColors(options.Colors);
    for (const fs::path& character : characters) {
      // The last argument joins atlas name and file stem: atlas "units" with knight.svg gives
      // "units/knight".
      rigs.push_back(content::BuildRig(character, options.Clips, colors,
                                       options.Name + "/" + character.stem().string()));
    }
  }
  // Passing `characters` as the skip list keeps their pictures from also entering the atlas as
  // plain sprites.
  std::vector<content::Sprite> plain =
      content::ReadPlainSprites(options.Source, options.Name, characters);
  for (const content::RigBuild& rig : rigs) {
    // The sprites are copied, not moved, because the character sheets below still draw from
    // `rig.Sprites`.
    sprites.insert(sprites.end(), rig.Sprites.begin(), rig.Sprites.end());
  }
  sprites.insert(sprites.end(), plain.begin(), plain.end());

  content::WriteAtlas(options.Name, sprites, options.Out / "atlases");
  for (const content::RigBuild& rig : rigs) {
    content::WriteFileAtomically(options.Out / "rigs" / (rig.Name + ".json"),
                                 rig.Rig.dump(1) + "\n");
    if (!options.Preview.empty()) {
      content::WriteCharacterSheet(rig.Rig, rig.Sprites, options.Preview / (rig.Name + ".png"));
    }
  }
  // `plain` holds no character sprites, so this sheet shows just the folder's other pictures and
  // is left out when there are none.
  if (!options.Preview.empty() && !plain.empty()) {
    content::WriteKitSheet(plain, options.Preview / (options.Name + ".png"));
  }
  // Written last: an exception in any earlier step leaves the stamp as it was, so a failed build
  // does not look finished. The file is empty; its existence and modification time carry the
  // meaning.
  if (!options.Stamp.empty()) content::WriteFileAtomically(options.Stamp, "");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Builds the game's content: atlases, rigs and sounds"};
  // Exactly one subcommand must be given, so one branch of the chain below runs per call.
  cli.require_subcommand(1);

  // The options are bound by reference to these variables and filled in during parsing, so they
  // must live until CLI11_PARSE has run.
  AtlasOptions atlas;
  CLI::App* atlasCommand = cli.add_subcommand("atlas", "one folder of pictures into an atlas");
  atlasCommand->add_option("--name", atlas.Name, "atlas name and sprite folder")->required();
  atlasCommand->add_option("--source", atlas.Source, "folder of SVG pictures")->required();
  atlasCommand->add_option("--out", atlas.Out, "the content folder")->required();
  atlasCommand->add_option("--colors", atlas.Colors, "team colour palette (JSON)");
  atlasCommand->add_option("--clips", atlas.Clips, "folder of clip files by body type");
  atlasCommand->add_option("--preview", atlas.Preview, "folder for contact sheets");
  atlasCommand->add_option("--stamp", atlas.Stamp, "file touched when done");

  fs::path indexOut;
  CLI::App* indexCommand = cli.add_subcommand("index", "the index of all atlas sprites");
  indexCommand->add_option("--out", indexOut, "the content folder")->required();

  fs::path checkOut;
  CLI::App* checkCommand = cli.add_subcommand("check", "checks a built content folder");
  checkCommand->add_option("--out", checkOut, "the content folder")->required();

  fs::path soundSource;
  fs::path soundOut;
  fs::path soundWork;
  bool music = false;
  content::AudioTools tools;
  CLI::App* soundCommand = cli.add_subcommand("sound", "one .abc or .sox recipe into an .ogg");
  soundCommand->add_option("--source", soundSource, "the recipe")->required();
  soundCommand->add_option("--out", soundOut, "the .ogg to write")->required();
  soundCommand->add_option("--work", soundWork, "folder for intermediate files")->required();
  soundCommand->add_flag("--music", music, "a music loop (quieter target, loop joining)");
  // The tool options are not required; one that is left out keeps the value `tools` was
  // constructed with.
  soundCommand->add_option("--abc2midi", tools.Abc2Midi);
  soundCommand->add_option("--fluidsynth", tools.FluidSynth);
  soundCommand->add_option("--sox", tools.Sox);
  soundCommand->add_option("--soundfont", tools.SoundFont);

  fs::path pictureSource;
  fs::path pictureOut;
  CLI::App* pictureCommand =
      cli.add_subcommand("picture", "one SVG picture into a PNG of its own size");
  pictureCommand->add_option("--source", pictureSource, "the picture")->required();
  pictureCommand->add_option("--out", pictureOut, "the .png to write")->required();

  // Returns from main by itself on a bad command line or on --help, with the exit code CLI11
  // chooses.
  CLI11_PARSE(cli, argc, argv);
  try {
    // An App pointer's target converts to true when its subcommand was given on the command line.
    if (*atlasCommand) {
      BuildAtlas(atlas);
    } else if (*indexCommand) {
      const auto index = content::WriteIndex(indexOut / "atlases");
      // An index without sprites counts as a failure, so that the build stops here rather than
      // going on with no pictures.
      if (index.empty()) throw std::runtime_error("no atlas holds any sprite");
    } else if (*checkCommand) {
      const std::vector<std::string> problems = content::CheckContent(checkOut);
      // Problems go to stderr and the count to stdout. The exit code is 1 as soon as there is one
      // problem, which lets a build step fail on it.
      for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
      std::printf("%zu problems in %s\n", problems.size(), checkOut.c_str());
      return problems.empty() ? 0 : 1;
    } else if (*pictureCommand) {
      const content::SvgDocument picture = content::SvgDocument::Load(pictureSource);
      fs::create_directories(pictureOut.parent_path());
      // The rectangle spans the document from its origin to its full width and height, so the PNG
      // keeps the picture's own size.
      picture.Render("", content::Rect{0, 0, picture.Width(), picture.Height()})
          .WritePng(pictureOut);
    } else if (*soundCommand) {
      content::BuildSound(soundSource, soundOut,
                          music ? content::SoundKind::Music : content::SoundKind::Effect, tools,
                          soundWork);
    }
  } catch (const std::exception& error) {
    // Exceptions from all the subcommands end here as one line on stderr and exit code 1.
    std::fprintf(stderr, "content_build: %s\n", error.what());
    return 1;
  }
  return 0;
}
