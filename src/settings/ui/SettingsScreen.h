#pragma once
#include <QWidget>

class QDialog;

// General settings: user management, the language picker, and the database
// tiles (flush, export, import). Each action returns the text it showed the
// user (empty when it showed nothing), so its outcome can be checked.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget* parent = nullptr);

    QDialog* openUsers();
    QDialog* openLanguage();
    QString flushDatabase();
    QString exportDatabase();
    QString importDatabase();
};
