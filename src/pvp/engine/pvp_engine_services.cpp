/*
 * Keeps the process's one set of engine services in a function-local static, empty until something
 * is bound; Bind overwrites it whole, and a scope copies the old set, replaces it and later puts
 * it back.
 */
#include "pvp/engine/pvp_engine_services.h"

namespace pvp {

namespace {
PVPEngineServices& Bound() {
  static PVPEngineServices services;
  return services;
}
}  // namespace

const PVPEngineServices& PVPEngineServices::Current() { return Bound(); }
void PVPEngineServices::Bind(const PVPEngineServices& services) { Bound() = services; }

PVPEngineServicesScope::PVPEngineServicesScope(const PVPEngineServices& services)
    : _previous(PVPEngineServices::Current()) {
  PVPEngineServices::Bind(services);
}
PVPEngineServicesScope::~PVPEngineServicesScope() { PVPEngineServices::Bind(_previous); }

}  // namespace pvp
