#include "backend/services.h"

namespace backend {

void AddPaymentRoutes(Router&, Services&) {}

}  // namespace backend
