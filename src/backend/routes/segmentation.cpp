#include "backend/services.h"

namespace backend {

void AddSegmentationRoutes(Router&, Services&) {}

}  // namespace backend
