// A PVP match on its board: the developers' offline match against the bot, found by the rival
// search and played for a while.
#include "driver.h"
#include "to_the_map.h"

namespace playtest {

namespace {

const GalleryRegistrar kMatch{"pvp_match", [](Driver& driver) {
                                ToABotMatch(driver);
                                driver.Advance(40);
                              }};

}  // namespace
}  // namespace playtest
