/*
 * Builds a two-button question about an overpaid amount and turns the way the dialog ends into a
 * single yes or no. The constructor lays out the widgets and ties each button to accept or reject;
 * ask() creates such a dialog on the heap, opens it and learns of its end through the finished
 * signal. ask() returns while the dialog is still open, so a caller has to carry on inside the
 * answer callback.
 */
#include "widgets/ChangeDialog.h"

#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChangeDialog::ChangeDialog(const QString& currency, Money change, const QString& walletText, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("changeDialog"));
    setWindowTitle(QStringLiteral("Change Management"));
    setMaximumWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* head = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(Icons::Kind::Payments, Theme::success, 28));
    auto* title = new QLabel(QStringLiteral("Change Management"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    head->addWidget(icon);
    head->addWidget(title, 1);
    column->addLayout(head);

    auto* box = new QFrame(this);
    // A QLabel is itself a QFrame, so the first rule would draw a border and a fill around both
    // labels in the box; the second rule takes them off again.
    box->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #C8E6C9; border-radius: 8px; background: #F1F8E9; }"
                                      " QLabel { border: none; background: transparent; }"));
    auto* boxColumn = new QVBoxLayout(box);
    auto* label = new QLabel(QStringLiteral("Available Change"), box);
    label->setAlignment(Qt::AlignCenter);
    auto* amount = new QLabel(change.withCurrency(currency), box);
    amount->setObjectName(QStringLiteral("changeAmount"));
    amount->setAlignment(Qt::AlignCenter);
    amount->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 700; color: %1;").arg(Theme::success.name()));
    boxColumn->addWidget(label);
    boxColumn->addWidget(amount);
    column->addWidget(box);

    auto* question = new QLabel(QStringLiteral("Select how to handle this transaction change:"), this);
    // The dialog is held to 400 px, so a longer text has to wrap to stay readable.
    question->setWordWrap(true);
    column->addWidget(question);

    auto* buttons = new QHBoxLayout();
    auto* cash = new QPushButton(QStringLiteral("Return Physical Cash"), this);
    cash->setObjectName(QStringLiteral("returnCashButton"));
    cash->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; color: %1; border-radius: 6px;"
                                       " padding: 10px 14px; background: white; }")
                            .arg(Theme::accent.name()));
    auto* wallet = new QPushButton(walletText, this);
    wallet->setObjectName(QStringLiteral("walletButton"));
    wallet->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px;"
                                         " padding: 10px 14px; }")
                              .arg(Theme::accent.name()));
    // Cash is tied to reject because Escape and the window's close button end there too: all three
    // give the same result.
    connect(cash, &QPushButton::clicked, this, &QDialog::reject);
    connect(wallet, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cash);
    buttons->addWidget(wallet);
    column->addLayout(buttons);
}

void ChangeDialog::ask(QWidget* parent, const QString& currency, Money change, const QString& walletText,
                       std::function<void(bool)> answer)
{
    auto* dialog = new ChangeDialog(currency, change, walletText, parent);
    // No pointer to the dialog is kept, so it has to delete itself once accept or reject has ended
    // it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The callback is captured by value, since ask() has returned by the time it runs; whatever it
    // refers to must still exist then. The wallet button gives Accepted, hence true; a rejected
    // dialog gives false.
    connect(dialog, &QDialog::finished, dialog, [answer](int result) { answer(result == QDialog::Accepted); });
    dialog->open();
}
