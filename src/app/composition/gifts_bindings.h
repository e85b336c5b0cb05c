#pragma once

#include <functional>

#include "engine/container.h"
#include "engine/node.h"

namespace app {

/// The gifts of the meta game: the login streak, user bonuses, reward bundles, coupons, friend
/// invites and in-app messages. Needs the reward, wallet and sign-in services.
void BindGiftServices(engine::Container& services);

/// Their popups, under the popup root: the in-app message, then the streak and the friend invite
/// above it.
/// `isMapLoaded` tells the in-app message whether the map is there to be shown over.
void AddGiftPopups(engine::Node& root, engine::Container& services,
                   std::function<bool()> isMapLoaded);

}  // namespace app
