#pragma once
// The SKU helpers live with the server reward records.
#include "level/economy/sku_data.h"
