#pragma once
#include "core/Money.h"

#include <QDateTime>
#include <QString>

#include <optional>

// How an invoice on credit is settled, as the payment panel hands it over.
// The sale and purchase bookings post to a bank only for "Online" with
// "Bank Transfer" (InvoicePayment::byBankTransfer), and refuse one paid
// without an account.
struct PaymentData {
    QString paymentMethod = QStringLiteral("Cash"); // "Cash", "Cheque" or "Online"
    std::optional<QString> chequeDetails;           // set for "Cheque" only
    std::optional<QString> onlineService;           // "Bank Transfer", "JazzCash", "EasyPaisa", "Other"
    std::optional<qint64> selectedBankId;           // local id, with "Bank Transfer" only
    std::optional<QString> transactionId;           // set for "Online" only ("" when empty)
    Money paidAmount;                               // the panel leaves both at 0
    Money changeAmount;
    QDateTime timestamp = QDateTime::currentDateTime();

    // "PaymentData(paymentMethod: Cash, chequeDetails: null, ...)"
    QString toString() const;
};

// How an invoice is settled, as a sale or purchase booking takes it: cash, or
// on account ("Credit") with the payment entry's method, service and account.
struct InvoicePayment {
    QString paymentType = QStringLiteral("Cash"); // "Cash" or "Credit"
    // The payment entry of a credit invoice: "Cash", "Cheque" or "Online"; for
    // "Online" the service ("Bank Transfer", "JazzCash", ...) and the account.
    QString paymentMethod = QStringLiteral("Cash");
    QString onlineService;
    std::optional<qint64> bankAccountId;

    // The method, service and account of the payment panel's entry.
    void takePayment(const PaymentData& payment);
    bool isCredit() const;
    bool byBankTransfer() const;
};

// The method picker of the payment dialogs.
enum class PaymentMethod { cash, cheque, onlineTransfer };
// "cash", "cheque" or "onlineTransfer": the word the bookings store.
QString paymentMethodName(PaymentMethod m);
