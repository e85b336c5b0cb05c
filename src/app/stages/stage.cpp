#include "app/stages/stage.h"

namespace app {

engine::Task<> AbstractStageBase::Init(std::shared_ptr<StageArgs>, StageCallback) { co_return; }

void AbstractStageBase::StageLoaded(IStage* sender, const StageCallbackEventArgs& args) {
  OnStageLoaded.Invoke(sender, args);
}

}  // namespace app
