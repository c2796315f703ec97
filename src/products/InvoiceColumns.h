#pragma once
#include "core/Fields.h"
#include "sync/EntityColumns.h"
#include "sync/PushPlans.h"

// The columns the sales and purchase invoice tables share, as their push
// listeners write them; each table names its own party and date columns.
namespace InvoiceColumns {

// The party's id and name, its balance before the invoice, the money columns,
// the date, is_deleted and updated_at. The party, its name, the date and
// updated_at are written as the header's record reads them.
template <class Header, class Party, class PartyName, class Date, class UpdatedAt>
EntityColumns<Header> header(const QString& party, const QString& partyName, const QString& oldBalance,
                             const QString& date, Party partyOf, PartyName partyNameOf, Date dateOf, UpdatedAt updatedAtOf)
{
    using K = PushValues::Kind;
    const auto real = [](const QString& column) { return EntityColumn<Header>{.column = column, .push = K::Real}; };
    return {{.column = party, .push = K::Unchanged, .pushedValue = partyOf},
            {.column = partyName, .push = K::Unchanged, .pushedValue = partyNameOf},
            real(oldBalance),
            real(QStringLiteral("TotalAmount")),
            real(QStringLiteral("Discount")),
            real(QStringLiteral("NetAmount")),
            real(QStringLiteral("Paid")),
            real(QStringLiteral("Balance")),
            {.column = date, .push = K::Unchanged, .pushedValue = dateOf},
            {.column = QStringLiteral("is_deleted"), .push = K::Integer},
            {.column = QStringLiteral("updated_at"), .push = K::Unchanged, .pushedValue = updatedAtOf}};
}

// An invoice line; its texts are written as the line's record reads them.
template <class Line>
EntityColumns<Line> line()
{
    using K = PushValues::Kind;
    const auto text = [](const QString& column, auto field) {
        return EntityColumn<Line>{.column = column, .push = K::Unchanged,
                                  .pushedValue = [field](const Line& m) { return Fields::bind(m.*field); }};
    };
    const auto real = [](const QString& column) { return EntityColumn<Line>{.column = column, .push = K::Real}; };
    EntityColumn<Line> updatedAt{.column = QStringLiteral("updated_at"), .push = K::Unchanged};
    if constexpr (requires(Line m) { m.updatedAt; })
        updatedAt.pushedValue = [](const Line& m) { return Fields::bind(m.updatedAt); };
    else
        updatedAt.pushedValue = [](const Line& m) { return Fields::bind(m.updated_at); };
    return {text(QStringLiteral("ProductID"), &Line::ProductID),
            text(QStringLiteral("ProductName"), &Line::ProductName),
            real(QStringLiteral("UnitPrice")),
            real(QStringLiteral("Quantity")),
            real(QStringLiteral("Discount")),
            real(QStringLiteral("Total")),
            real(QStringLiteral("Margin")),
            text(QStringLiteral("name"), &Line::name),
            text(QStringLiteral("InvoiceID"), &Line::InvoiceID),
            text(QStringLiteral("date"), &Line::date),
            text(QStringLiteral("time"), &Line::time),
            {.column = QStringLiteral("is_deleted"), .push = K::Integer},
            updatedAt};
}

// An invoice table's listener: keyed by SNO, each row read by its record.
template <class Record>
PushListenerConfig keyedBySno(PushListenerConfig c, const EntityColumns<Record>& columns, const QString& updateLine,
                              const QString& insertLine)
{
    PushPlans::matchSno(c);
    c.columns = Columns::pushed(columns);
    c.reader = [&columns](const QVariantMap& pushed, sql::Row& v) {
        Columns::correctPushed(columns, Record::fromMap(PushPlans::record(pushed, v, {QStringLiteral("SNO")})), v);
    };
    c.updateLine = updateLine;
    c.insertLine = insertLine;
    return c;
}

} // namespace InvoiceColumns
