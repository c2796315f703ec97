#pragma once
#include "core/Money.h"

#include <QDialog>

#include <functional>

// "Change Management": a credit customer paid more than the sale; the excess
// goes into the customer's wallet or back as cash. Dismissing it hands the
// change back.
class ChangeDialog : public QDialog {
    Q_OBJECT
public:
    ChangeDialog(const QString& currency, Money change, QWidget* parent = nullptr);

    // Opens the dialog over parent and calls back with true for the wallet.
    static void ask(QWidget* parent, const QString& currency, Money change, std::function<void(bool)> answer);
};
