#pragma once
#include "core/Money.h"

#include <QDateTime>
#include <QString>

#include <optional>

// How an invoice on credit is settled, as the payment panel hands it over.
// The sale and purchase bookings post to a bank only for "Online" with
// "Bank Transfer" and an account (postsToBank).
struct PaymentData {
    QString paymentMethod = QStringLiteral("Cash"); // "Cash", "Cheque" or "Online"
    std::optional<QString> chequeDetails;           // set for "Cheque" only
    std::optional<QString> onlineService;           // "Bank Transfer", "JazzCash", "EasyPaisa", "Other"
    std::optional<qint64> selectedBankId;           // local id, with "Bank Transfer" only
    std::optional<QString> transactionId;           // set for "Online" only ("" when empty)
    Money paidAmount;                               // the panel leaves both at 0
    Money changeAmount;
    QDateTime timestamp = QDateTime::currentDateTime();

    bool postsToBank() const;
    // "PaymentData(paymentMethod: Cash, chequeDetails: null, ...)"
    QString toString() const;
};

// The method picker of the payment dialogs.
enum class PaymentMethod { cash, cheque, onlineTransfer };
// "cash", "cheque" or "onlineTransfer": the word the bookings store.
QString paymentMethodName(PaymentMethod m);
