#include "backend/services.h"

namespace backend {

void AddOfferRoutes(Router&, Services&) {}

}  // namespace backend
