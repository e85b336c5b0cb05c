#include "backend/services.h"

namespace backend {

void AddAssetRoutes(Router&, Services&) {}

}  // namespace backend
