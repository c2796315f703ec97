#pragma once
#include "purchases/PurchaseModel.h"

// A purchase's state in the list: returned, or paid or pending by its balance.
enum class PurchaseStatus { Returned, Pending, Paid };
PurchaseStatus purchaseStatus(const PurchaseModel& purchase);
