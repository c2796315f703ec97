#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class UserController;

// The first page: signs a user in (local bcrypt check, then the server),
// optionally remembers the sign-in, and replaces itself with the dashboard.
// While no user exists on this computer it also offers sign-up and
// "Restore Backup".
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }

    // The remembered start: with "isLogin" set and the remembered user loaded,
    // the dashboard takes this page's place.
    void isLogin();
    // The sign-in decision, run by the login button and Enter on it.
    void login();

signals:
    void signedIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void setLoading(bool on);
    void updateFirstRunButtons();
    void updateLogo();
    void openSignUp();
    void openDashboard();

    UserController* m_users;
    QWidget* m_card = nullptr;
    QStackedWidget* m_cardStack = nullptr;
    QLabel* m_logo = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_remember = nullptr;
    QPushButton* m_loginButton = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_signup = nullptr;
    bool m_loading = false;
};
