#pragma once
#include "banking/PaymentData.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class SteadyStack;

// The payment panel of the sale and purchase invoices on credit: method,
// service, transaction id and bank account. It hands its whole state over as
// a fresh PaymentData once when first shown and after every change (the
// caller keeps the last one); typing in its bank search does not. The search
// is its own: the bank page's search does not narrow its list, nor the other way.
// An account is picked by a click, or with the arrows and Enter or Space; the
// keys then go on to the Transaction ID. It keeps one height whatever is
// chosen, so nothing around it moves.
class PaymentWidget : public QWidget {
    Q_OBJECT
public:
    explicit PaymentWidget(std::function<void(const PaymentData&)> onChanged, QWidget* parent = nullptr);

    PaymentData submitPayment() const;
    // What the user's choices do (also for tests).
    void setMethod(const QString& method); // "Cash", "Cheque", "Online"
    void setService(const QString& service);
    void pickBank(qint64 id);
    // Back to a fresh panel: Cash, no service, account, cheque or transaction
    // id. It reports nothing: the caller forgets its own copy.
    void reset();

    QComboBox* methodBox() const { return m_method; }
    QComboBox* serviceBox() const { return m_service; }
    QLineEdit* searchField() const { return m_search; }
    QListWidget* bankList() const { return m_banks; }
    QPlainTextEdit* chequeField() const { return m_cheque; }
    QLineEdit* transactionField() const { return m_transaction; }
    bool bankListShown() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();
    void redraw();
    // The service, account, cheque and transaction id go (a method chosen anew).
    void forgetDetails();
    void pickItem(const QListWidgetItem* item);
    void fillBanks();

    std::function<void(const PaymentData&)> m_onChanged;
    std::optional<QString> m_serviceChosen;
    std::optional<qint64> m_bankId;
    bool m_shownOnce = false;
    QComboBox* m_method;
    QComboBox* m_service;
    QLineEdit* m_transaction;
    QPlainTextEdit* m_cheque;
    SteadyStack* m_details = nullptr;
    QWidget* m_online;
    QWidget* m_bankArea;
    QLineEdit* m_search;
    QListWidget* m_banks;
};
