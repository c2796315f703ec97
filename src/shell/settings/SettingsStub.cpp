// Placeholder pages until the settings work lands; replaced by it.
#include "shell/settings/SettingsScreen.h"
#include "shell/settings/ShopSettingsScreen.h"

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {}
ShopSettingsScreen::ShopSettingsScreen(QWidget* parent) : QWidget(parent) {}
