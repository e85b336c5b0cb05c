#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/app.h"
#include "engine/dates.h"
#include "engine/localization.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/text/fonts.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "player_data/ntp_client.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"

namespace map::testing {

/// A data folder of its own, made the persistent data folder; removed afterwards.
using SaveFolder = player_data::testing::SaveFolder;

/// The game clock, moved by hand (the device's UTC clock with no server report).
struct GameClock {
  GameClock() {
    player_data::NtpClient::ResetForTests();
    player_data::NtpClient::SetDeviceClock([this] { return now; });
  }
  ~GameClock() {
    player_data::NtpClient::SetDeviceClock(nullptr);
    player_data::NtpClient::ResetForTests();
  }
  void Advance(engine::TimeSpan span) { now = now + span; }
  engine::DateTime now = engine::DateTime::FromParts(2026, 12, 28, 10, 0, 0);
};

/// The energy economy and a level economy whose rows name their building.
class Economy : public level::IEconomySource {
 public:
  /// `buildings`: for each building id, its level ids.
  void AddBuilding(int boxId, std::vector<int> levelIds) {
    for (int id : levelIds) {
      auto row = std::make_shared<level::LevelData>();
      row->_chapterId = id / 1000;
      row->_levelId = id;
      row->_orderNumber = id % 1000;
      row->_boxId = boxId;
      row->_coinsToStars = {10, 20, 40};
      levels->_data.push_back(row);
    }
  }
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    if (name == level::LevelEconomy::kTypeName) return levels;
    if (name == level::EnergyEconomy::kTypeName) return energy;
    return nullptr;
  }
  std::shared_ptr<level::LevelEconomy> levels = std::make_shared<level::LevelEconomy>();
  std::shared_ptr<level::EnergyEconomy> energy = [] {
    auto record = std::make_shared<level::EnergyEconomy>();
    record->_energyFillRateSec = 600;
    record->_maxPlayerEnergy = {30, 35};
    return record;
  }();
};

/// The game's own texts, so that a key the code uses and the files lack shows as missing.
inline void LoadGameTexts(engine::Localization& texts) {
  for (const auto& entry : std::filesystem::directory_iterator("content/text/en")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    texts.LoadText(text.str());
  }
}

/// A windowless app with one loaded scene to build the map's nodes in, and a clock to advance.
struct MapWorld {
  MapWorld() {
    spdlog::set_level(spdlog::level::off);
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
    root = &app.Scenes().AddLoaded("Map").Root();
  }
  ~MapWorld() {
    engine::FontLibrary::SetCurrent(nullptr);
    spdlog::set_level(spdlog::level::info);
  }
  /// Runs the frames of `seconds` of game time.
  void Advance(double seconds) {
    const int steps = static_cast<int>(seconds * engine::kStepsPerSecond + 0.5);
    for (int i = 0; i < steps; ++i) app.RunFrame();
  }

  engine::App app{{.Windowless = true}};
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  engine::Node* root = nullptr;
};

}  // namespace map::testing
