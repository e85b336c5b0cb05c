#include "backend/services.h"

namespace backend {

void AddCouponRoutes(Router&, Services&) {}

}  // namespace backend
