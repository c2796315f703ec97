#pragma once
#include <QWidget>

// The business settings form with its live barcode preview.
class ShopSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ShopSettingsScreen(QWidget* parent = nullptr);
};
