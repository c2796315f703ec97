#pragma once
#include "core/Money.h"

#include <QDialog>

#include <functional>

// "Change Management": more was paid on a party's account than the invoice
// comes to; the excess stays with the party as credit (walletText: "Credit
// Customer Wallet", "Credit Supplier Wallet") or comes back as cash.
// Dismissing it hands the change back.
class ChangeDialog : public QDialog {
    Q_OBJECT
public:
    ChangeDialog(const QString& currency, Money change, const QString& walletText, QWidget* parent = nullptr);

    // Opens the dialog over parent and calls back with true for the wallet.
    static void ask(QWidget* parent, const QString& currency, Money change, const QString& walletText,
                    std::function<void(bool)> answer);
};
