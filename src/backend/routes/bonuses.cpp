#include "backend/services.h"

namespace backend {

void AddBonusRoutes(Router&, Services&) {}

}  // namespace backend
