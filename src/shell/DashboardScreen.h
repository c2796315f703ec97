#pragma once
#include <QWidget>

// The main window content after sign-in: side menu and one screen of the table.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget* parent = nullptr);
};
