#pragma once
#include "users/UserModel.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

// The modal form that adds a user (no user given) or edits one. On edit the
// password field starts empty and an empty field keeps the stored password.
class UserFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserFormDialog(const std::optional<UserModel>& user = std::nullopt, QWidget* parent = nullptr);

    // The roles offered, in order.
    static QStringList roles();
    // A role (or "all" of them) in the language in force, in any case as given.
    static QString roleText(const QString& role);
    QString selectedRole() const;
    // The last save failure shown ("" when none).
    QString errorText() const;

    // Validates, stores through the user controller and closes with success;
    // on failure the dialog stays open with the message.
    void saveUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool validate();
    void setFieldError(QLabel* label, const QString& message);

    std::optional<UserModel> m_user;
    QLineEdit* m_name;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QLabel* m_nameError;
    QLabel* m_emailError;
    QLabel* m_passwordError;
    QLabel* m_saveError;
    QButtonGroup* m_roles;
    QPushButton* m_save;
    bool m_saving = false;
};
