#pragma once

#include "app/composition/installers.h"

namespace app {

/// The telemetry services: the analytics manager, the rewarded-video service with its
/// placeholder videos, the client log and the profile sync's adapter.
void TelemetryInstaller(engine::Container& services, const CompositionContext& context);

/// What the entry component does for telemetry when it wakes: the last run's client log is
/// reported, attribution and engagement start, and the analytics session begins.
void StartTelemetry(engine::Container& services);

}  // namespace app
