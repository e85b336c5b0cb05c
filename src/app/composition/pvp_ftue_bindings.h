#pragma once

#include <vector>

#include "engine/container.h"
#include "tutorial/tutorial_stage.h"

namespace app {

/// Appends the first-time PVP lessons to the tutorial engine's stages, after the others.
void AppendPvpTutorialStages(engine::Container& container,
                             std::vector<tutorial::TutorialStagePtr>& stages);

/// Ties the scripted matches' surrender to the match's lesson and the battle screen's exit.
void BindPvpFtueServices(engine::Container& services);

}  // namespace app
