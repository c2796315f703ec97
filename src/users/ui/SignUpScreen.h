#pragma once
#include <QWidget>

class GlassmorphicInput;
class QCheckBox;
class QPushButton;
class UserController;

// Creates the first administrator of this computer (its branch id is its own
// id), signs it in, remembers the sign-in and replaces itself with the
// dashboard. Refused once a user exists or for an e-mail already stored.
class SignUpScreen : public QWidget {
    Q_OBJECT
public:
    explicit SignUpScreen(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Validates the form and creates the account.
    void signUp();

    // The form's rules, on the texts as typed; "" when valid.
    static QString validateName(const QString& text);
    static QString validateEmail(const QString& text);
    static QString validatePassword(const QString& text);

signals:
    void signedUp();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLoading(bool on);
    void openLogin();

    UserController* m_users;
    QWidget* m_card = nullptr;
    GlassmorphicInput* m_name = nullptr;
    GlassmorphicInput* m_email = nullptr;
    GlassmorphicInput* m_password = nullptr;
    GlassmorphicInput* m_confirm = nullptr;
    QCheckBox* m_terms = nullptr;
    QPushButton* m_submit = nullptr;
    bool m_loading = false;
};
