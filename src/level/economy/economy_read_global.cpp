/*
 * Turns the JSON text of four economy types into records. Each function fixes the type for
 * ReadRecord, which fills a default-made record and hands it back as a pointer to the common base;
 * a parse error passes on to the caller.
 */
#include "level/boosters/booster_economy.h"
#include "level/economy/economy_reader_parts.h"
#include "level/economy/global_economy.h"
#include "level/economy/meta_economies.h"
#include "level/model/feature_data.h"

namespace level::economy_readers {

std::shared_ptr<AbstractEconomy> ReadGlobal(std::string_view text) {
  return ReadRecord<GlobalEconomy>(text);
}

std::shared_ptr<AbstractEconomy> ReadEnergy(std::string_view text) {
  return ReadRecord<EnergyEconomy>(text);
}

std::shared_ptr<AbstractEconomy> ReadBooster(std::string_view text) {
  return ReadRecord<BoosterEconomy>(text);
}

std::shared_ptr<AbstractEconomy> ReadBoosterUpgrade(std::string_view text) {
  return ReadRecord<BoosterUpgradeEconomy>(text);
}

}  // namespace level::economy_readers
