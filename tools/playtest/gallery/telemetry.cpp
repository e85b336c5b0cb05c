// Telemetry's screens: the placeholder rewarded video.
#include "driver.h"
#include "engine/container.h"
#include "telemetry/ads/ads_manager.h"

namespace playtest {
namespace {

// The placeholder video's picture is left out of the gallery for now: under the address
// sanitizer, drawing it offscreen makes the renderer ask for an impossible amount of memory.
#if 0
const GalleryRegistrar kAdVideo{"ad_video", [](Driver& driver) {
                                  auto& ads =
                                      driver.GetGame().Services().Resolve<telemetry::IAdsManager>();
                                  ads.Initialize();
                                  ads.ShowRewardedVideo(telemetry::PlacementType::LevelEnd);
                                  driver.WaitFor("AdClose", 5);
                                  driver.Advance(2);
                                }};
#endif

}  // namespace
}  // namespace playtest
