#pragma once
#include "core/Controller.h"
#include "settings/ShopSettings.h"

// The business record and its settings. (Interface fixed early; the business
// settings work completes it.)
class ShopDetailsController : public Controller {
    Q_OBJECT
public:
    explicit ShopDetailsController(QObject* parent = nullptr);
    // The settings in force: the defaults while no record is loaded.
    ShopSettings shopSettingsOrDefault() const;

signals:
    void changed();
};
