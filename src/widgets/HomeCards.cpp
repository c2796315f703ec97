/*
 * Builds the cards of the home page and runs the work tied to opening it. Two function-local
 * statics hold the shared state: a hash from slot to factory and a list of callbacks. When a card
 * is created, a registered factory builds it; otherwise emptyState picks a placeholder with zero
 * figures or a note. Registering affects cards created afterwards, as widgets already built are
 * not replaced.
 */
#include "widgets/HomeCards.h"

#include "core/ShopCurrency.h"
#include "i18n/I18n.h"
#include "widgets/Theme.h"
#include "widgets/DashboardCard.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace HomeCards {
namespace {

QLabel* title(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("cardTitle"));
    label->setStyleSheet(QStringLiteral("font-size:16px; font-weight:600;"));
    return label;
}

// Title and metric labels come translated.
QWidget* summaryCard(const QString& heading, const QList<QPair<QString, Icons::Kind>>& metrics, bool footer)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(title(heading, body));
    for (const auto& m : metrics)
        column->addWidget(buildMetricRow(body, Theme::accent, m.second, m.first, 0.0));
    column->addStretch(1);
    if (footer)
        column->addWidget(buildTransactionsFooter(body, 0));
    return new DashboardCard(body);
}

QWidget* emptyPanel(const QString& heading, const QString& note)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title(heading, body));
    auto* empty = new QLabel(note, body);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color:rgba(0,0,0,120);"));
    column->addWidget(empty, 1);
    auto* card = new DashboardCard(body);
    card->setMinimumHeight(220);
    return card;
}

QWidget* cashCard()
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title(I18n::text(QStringLiteral("cash_balance")), body));
    auto* amount = new QLabel(shopCurrency() + QLatin1Char(' ') + metricText(0.0), body);
    amount->setObjectName(QStringLiteral("cashAmount"));
    amount->setAlignment(Qt::AlignCenter);
    amount->setStyleSheet(QStringLiteral("font-size:28px; font-weight:700; color:%1;").arg(Theme::success.name()));
    column->addWidget(amount, 1);
    auto* manage = new QPushButton(I18n::text(QStringLiteral("manage_cash")), body);
    manage->setEnabled(false); // the cash dialog arrives with the cash area
    column->addWidget(manage);
    auto* card = new DashboardCard(body);
    card->setMinimumHeight(220);
    return card;
}

// Built on the first call, so registration works even from the initialiser of another static
// object, whatever order those run in.
QHash<int, Factory>& registered()
{
    static QHash<int, Factory> map;
    return map;
}

// Each Slot value needs a case here: create sets a property on the result without checking it, so
// the final nullptr must stay unreached.
QWidget* emptyState(Slot slot)
{
    const QString noData = I18n::text(QStringLiteral("no_transaction_data_available"));
    switch (slot) {
    case Slot::BankBalance:
        return summaryCard(tk("bank_balance"), {{tk("bank_accounts"), Icons::Kind::Bank}},
                           false);
    case Slot::Sales:
        return summaryCard(tk("sale_summary"),
                           {{tk("total_sales"), Icons::Kind::TrendingUp},
                            {tk("amount_paid"), Icons::Kind::Payments},
                            {tk("outstanding"), Icons::Kind::Wallet}},
                           true);
    case Slot::Purchases:
        return summaryCard(tk("purchases_summary"),
                           {{tk("total_purchases"), Icons::Kind::Cart},
                            {tk("amount_paid"), Icons::Kind::Payments},
                            {tk("outstanding"), Icons::Kind::Wallet}},
                           true);
    case Slot::Profit:
        return emptyPanel(I18n::text(QStringLiteral("Profit")), shopCurrency() + QLatin1Char(' ') + metricText(0.0));
    case Slot::Cash:
        return cashCard();
    case Slot::TransactionsChart:
        return emptyPanel(I18n::text(QStringLiteral("transaction_analytics")), noData);
    case Slot::SalesChart:
        return emptyPanel(I18n::text(QStringLiteral("sales_destribution")), noData);
    }
    return nullptr;
}

} // namespace

// An empty factory is ignored, because calling an empty std::function throws; the slot keeps what
// it had. A second factory for the same slot replaces the first.
void registerCard(Slot slot, Factory factory)
{
    if (factory)
        registered().insert(int(slot), std::move(factory));
}

// The factory runs anew for each call and must return a widget, not null. The period goes to the
// factory alone; the empty state does not depend on it.
QWidget* create(Slot slot, const QString& period)
{
    const auto it = registered().constFind(int(slot));
    QWidget* card = it != registered().constEnd() ? (*it)(period) : emptyState(slot);
    card->setProperty("homeSlot", int(slot));
    return card;
}

namespace {
QList<std::function<void()>>& openWork()
{
    static QList<std::function<void()>> list;
    return list;
}
} // namespace

// Entries are not removed or checked for duplicates: work added twice runs twice, and whatever it
// captures must stay valid for as long as pages open. It must not be empty, since pageOpened calls
// it unchecked.
void onPageOpened(std::function<void()> work)
{
    openWork().append(std::move(work));
}

// Runs the work at once on the caller's thread, so a slow entry holds up the entries after it and
// the caller.
void pageOpened()
{
    for (const auto& work : std::as_const(openWork()))
        work();
}

} // namespace HomeCards
