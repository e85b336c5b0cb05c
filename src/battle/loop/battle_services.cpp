/*
 * Keeps one process-wide set of services, created with null pointers on first use and replaced
 * whole by Bind.
 */
#include "battle/loop/battle_services.h"

namespace battle {

namespace {
BattleServices& Bound() {
  static BattleServices services;
  return services;
}
}  // namespace

const BattleServices& BattleServices::Current() { return Bound(); }
void BattleServices::Bind(const BattleServices& services) { Bound() = services; }

BattleServicesScope::BattleServicesScope(const BattleServices& services)
    : _previous(BattleServices::Current()) {
  // The old set is already copied, so nested scopes unwind in order.
  BattleServices::Bind(services);
}
BattleServicesScope::~BattleServicesScope() { BattleServices::Bind(_previous); }

}  // namespace battle
