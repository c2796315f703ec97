#pragma once
#include "banking/BankAccountForm.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// The add and edit dialog of a bank account. It saves before it closes; a
// check that fails shows under its field, a failed save keeps the input.
class BankAccountDialog : public QDialog {
    Q_OBJECT
public:
    explicit BankAccountDialog(const std::optional<BanksModel>& edited = std::nullopt, QWidget* parent = nullptr);

    BankAccountForm::Fields fields() const;
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* accountField() const { return m_accountNo; }
    QLineEdit* balanceField() const { return m_balance; }
    QLineEdit* openingField() const { return m_opening; }
    // The message under each field ("" when fine): name, number, balance.
    QStringList fieldErrors() const;

    void save();

private:
    QLabel* errorLabel();

    std::optional<BanksModel> m_edited;
    QLineEdit* m_name;
    QLineEdit* m_accountNo;
    QLineEdit* m_balance;
    QLineEdit* m_opening;
    QLabel* m_nameError;
    QLabel* m_accountError;
    QLabel* m_balanceError;
};
