// Placeholder implementation until the business settings work lands; replaced by it.
#include "settings/ShopDetailsController.h"

ShopDetailsController::ShopDetailsController(QObject* parent) : Controller(parent) {}
ShopSettings ShopDetailsController::shopSettingsOrDefault() const { return {}; }
