/*
 * Keeps one process-wide set of services and, apart from it, one set of telemetry counters;
 * binding another set leaves the counters alone.
 */
#include "battle/outcome/outcome_services.h"

namespace battle {

namespace {
OutcomeServices& OutcomeServicesBound() {
  static OutcomeServices services;
  return services;
}
}  // namespace

const OutcomeServices& OutcomeServices::Current() { return OutcomeServicesBound(); }
// Copies the pointers, not the services, which must outlive the binding.
void OutcomeServices::Bind(const OutcomeServices& services) { OutcomeServicesBound() = services; }

ActionPhaseAnalyticsData& OutcomeServices::ActionPhaseAnalytics() {
  static ActionPhaseAnalyticsData data;
  return data;
}

OutcomeServicesScope::OutcomeServicesScope(const OutcomeServices& services)
    : _previous(OutcomeServices::Current()) {
  // The old set was copied beforehand, as Current refers to the slot overwritten here. Nested
  // scopes must end in reverse order.
  OutcomeServices::Bind(services);
}
OutcomeServicesScope::~OutcomeServicesScope() { OutcomeServices::Bind(_previous); }

}  // namespace battle
