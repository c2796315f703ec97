/*
 * Turns account fields and amounts into the texts and colours of the bank pages, with a fallback
 * for values that are missing or unreadable. The functions keep no state; those writing money ask
 * for the shop currency at each call, so a changed currency shows at the next redraw.
 */
#include "banking/ui/BankDisplay.h"

#include "core/Log.h"
#include "widgets/ListWindowModel.h"

#include "core/ShopCurrency.h"

#include <QDateTime>
#include <QLocale>

namespace BankDisplay {

QString maskedAccount(const std::optional<QString>& accountNo)
{
    if (!accountNo)
        return QStringLiteral("N/A");
    if (accountNo->size() >= 4)
        return QStringLiteral("•••• ") + accountNo->right(4);
    return *accountNo;
}

QColor balanceColor(Money balance)
{
    if (balance > Money())
        return positive;
    return balance.isZero() ? zero : negative;
}

QString name(const BanksModel& b)
{
    return b.bank_name.value_or(QStringLiteral("No Name"));
}

QString openingDate(const BanksModel& b, const QString& pattern)
{
    if (!b.opening_date || b.opening_date->isEmpty())
        return {};
    QDateTime at = QDateTime::fromString(*b.opening_date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A bare day becomes its midnight. An unreadable day makes the QDateTime invalid too, which
    // the next check catches.
    if (!at.isValid())
        at = QDateTime(QDate::fromString(*b.opening_date, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!at.isValid())
        return *b.opening_date;
    // The C locale keeps month names English on any system.
    return QLocale::c().toString(at, pattern);
}

QString plain(Money m)
{
    return m.withCurrency(shopCurrency());
}

QString grouped(Money m)
{
    return shopCurrency() + QLatin1Char(' ') + m.grouped();
}

QString label(const BanksModel& b)
{
    return b.bank_name.value_or(QString()) + QStringLiteral(" (") + b.account_no.value_or(QString()) + QLatin1Char(')');
}

} // namespace BankDisplay

namespace BankDisplay {

QVariantMap shownRow(const ListWindowModel* model, int row)
{
    try {
        // Called from click handlers, and an exception must not escape a Qt slot; callers
        // recognise a failed read by the empty map.
        return model->rowAt(row);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error reading the row shown: ") + sql::describe(e));
        return {};
    }
}

} // namespace BankDisplay
