#include "shell/DashboardScreen.h"

DashboardScreen::DashboardScreen(QWidget* parent)
    : QWidget(parent)
{
}
