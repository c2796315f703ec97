#pragma once
#include "banking/BanksModel.h"
#include "banking/PaymentData.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SteadyStack;

// The method picker of the customer, supplier and salary payment dialogs:
// buttons Cash, Cheque and Online, a cheque note and, for Online, one of the
// branch's bank accounts. It writes nothing.
//
//   auto* pick = new PaymentSelectionWidget(true,
//       [this](const std::optional<BanksModel>& bank, PaymentMethod method,
//              const std::optional<QString>& cheque) { ... }, this);
//
// The callback runs on user actions only (never when first drawn): a method
// button, each edit of the cheque note, an account picked. It receives
//   bank   - the picked account (id, amount at the time it was picked, bank_name,
//            account_no), set only for onlineTransfer once one is picked;
//   method - paymentMethodName(method) is the word a booking stores;
//   cheque - the note text, set only for cheque.
// Going back to Cash or Cheque drops the picked account; Online again after
// that needs a new pick. The cheque note survives method changes. The account
// list is every live account of the branch: the bank page's search does not
// narrow it. The getters give the same state for a dialog that reads it on save.
// The picker keeps one height whatever the method and account, so that what
// its dialog shows below it stays in place.
class PaymentSelectionWidget : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<void(const std::optional<BanksModel>& bank, PaymentMethod method,
                                       const std::optional<QString>& cheque)>;
    // isVisible false: takes no space and never calls back.
    PaymentSelectionWidget(bool isVisible, Changed onChanged, QWidget* parent = nullptr);

    PaymentMethod method() const { return m_method; }
    std::optional<BanksModel> bank() const;
    std::optional<QString> cheque() const;

    // What the buttons and the account list do (also for tests).
    void choose(PaymentMethod method);
    void pickBank(int index);

    QPushButton* methodButton(PaymentMethod method) const { return m_buttons.at(int(method)); }
    QPlainTextEdit* chequeField() const { return m_cheque; }
    QComboBox* bankBox() const { return m_bankBox; }
    QLabel* noBanksLabel() const { return m_noBanks; }
    QLabel* balanceLabel() const { return m_balance; }

private:
    void report();
    void redraw();

    Changed m_onChanged;
    PaymentMethod m_method = PaymentMethod::cash;
    std::optional<BanksModel> m_bank;
    QList<BanksModel> m_listed;
    QList<QPushButton*> m_buttons;
    SteadyStack* m_details = nullptr;
    QPlainTextEdit* m_cheque;
    QComboBox* m_bankBox;
    QLabel* m_noBanks;
    QWidget* m_balanceRow;
    QLabel* m_balance;
};
