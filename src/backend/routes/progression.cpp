#include "backend/services.h"

namespace backend {

void AddProgressionRoutes(Router&, Services&) {}

}  // namespace backend
