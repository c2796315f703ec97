/*
 * Shows the sum of the bank controller's account balances and the number of accounts on a card.
 * The constructor lays the card out once, connects two signals to redraw() and calls it for the
 * first fill; redraw() rewrites both labels from the controller's list. BankController has to be
 * registered before the card is made, since both methods use it directly.
 */
#include "banking/ui/BankAccountWidget.h"

#include "banking/BankController.h"
#include "banking/ui/BankDisplay.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "i18n/I18n.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

BankAccountWidget::BankAccountWidget(QWidget* parent)
    : QWidget(parent)
    , m_total(new QLabel(this))
    , m_count(new QLabel(this))
{
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(Icons::Kind::Bank, Theme::primary, 24));
    head->addWidget(icon);
    head->addWidget(new QLabel(tk("bank_balance"), this), 1);
    v->addLayout(head);
    m_total->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: %1;").arg(Theme::primary.name()));
    v->addWidget(m_total);
    v->addWidget(m_count);
    v->addStretch();
    auto* bar = new QProgressBar(this);
    // A value of 1 in a range of 0 to 1 draws the bar full: it is decoration and measures nothing.
    bar->setRange(0, 1);
    bar->setValue(1);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                                      " QProgressBar::chunk { border-radius: 3px; background: %2; }")
                           .arg(Theme::rgba(Theme::primary, 40), Theme::primary.name()));
    v->addWidget(bar);
    connect(Registry::find<BankController>(), &BankController::banksChanged, this, &BankAccountWidget::redraw);
    // The total is written in the shop's currency, which may differ after a change of shop even
    // when the balances are equal.
    connect(&Session::instance(), &Session::shopChanged, this, &BankAccountWidget::redraw);
    redraw();
}

void BankAccountWidget::redraw()
{
    const QList<BanksModel>& banks = Registry::find<BankController>()->banks();
    Money total;
    for (const BanksModel& b : banks)
        total += Money::fromDouble(b.amount);
    m_total->setText(BankDisplay::plain(total));
    // Only a count of exactly one takes the singular; zero takes the plural.
    m_count->setText(tk("accross") + QLatin1Char(' ') + QString::number(banks.size()) + QLatin1Char(' ')
                     + tk(banks.size() == 1 ? "account" : "accounts"));
}
