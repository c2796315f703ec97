#pragma once
#include <QWidget>

// Users, language, and the database tiles (flush, export, import).
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget* parent = nullptr);
};
