#include "battle/outcome/outcome_services.h"

namespace battle {

namespace {
OutcomeServices& Bound() {
  static OutcomeServices services;
  return services;
}
}  // namespace

const OutcomeServices& OutcomeServices::Current() { return Bound(); }
void OutcomeServices::Bind(const OutcomeServices& services) { Bound() = services; }

ActionPhaseAnalyticsData& OutcomeServices::ActionPhaseAnalytics() {
  static ActionPhaseAnalyticsData data;
  return data;
}

OutcomeServicesScope::OutcomeServicesScope(const OutcomeServices& services)
    : _previous(OutcomeServices::Current()) {
  OutcomeServices::Bind(services);
}
OutcomeServicesScope::~OutcomeServicesScope() { OutcomeServices::Bind(_previous); }

}  // namespace battle
