#pragma once

#include "engine/task.h"

namespace core {

/// A service with work to do before login: the loading stage calls every one in binding order,
/// and the first failure stops the rest (the launch goes on).
class IPreLaunchable {
 public:
  virtual ~IPreLaunchable() = default;
  virtual void OnPreLaunch() = 0;
};

/// A service that starts its work once the player is logged in and the profile is synchronised:
/// the loading stage starts every one in binding order and waits for them all.
class ILaunchable {
 public:
  virtual ~ILaunchable() = default;
  virtual engine::Task<> OnLaunch() = 0;
};

}  // namespace core
