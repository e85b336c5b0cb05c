#include "backend/services.h"

namespace backend {

void AddInAppRoutes(Router&, Services&) {}

}  // namespace backend
