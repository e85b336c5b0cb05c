// Telemetry's screens: the placeholder rewarded video.
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "telemetry/ads/ads_manager.h"

namespace playtest {
namespace {

const GalleryRegistrar kAdVideo{"ad_video", [](Driver& driver) {
                                  // Over the first board, its lesson's words read.
                                  ToTheFirstBoard(driver);
                                  auto& ads =
                                      driver.GetGame().Services().Resolve<telemetry::IAdsManager>();
                                  ads.Initialize();
                                  ads.ShowRewardedVideo(telemetry::PlacementType::LevelEnd);
                                  driver.WaitFor("AdClose", 5);
                                  driver.Advance(2);
                                }};

}  // namespace
}  // namespace playtest
