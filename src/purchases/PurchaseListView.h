#pragma once
#include "core/ListWindow.h"
#include "core/Money.h"
#include "purchases/PurchaseModel.h"
#include "purchases/PurchaseTable.h"

#include <QList>
#include <QString>

#include <functional>

// The search of the purchase and purchase-return lists: a query (lower-cased,
// not trimmed) is found in the number's decimal text, the supplier's name in
// any case, or the net amount's real text ("25.0"). The "PUR-" and "PRET-"
// prefixes the screens write are not searched.
namespace PurchaseSearch {
// query is lower-case and not empty.
bool matches(const PurchaseHeader& record, const QString& query);
} // namespace PurchaseSearch

// What a purchase list shows. Without a query it is the source list itself, so
// every reload shows at once; with one it is the result of the last filtering
// until the query changes or refilter() is asked for.
template <class Record>
class PurchaseListView {
public:
    using Source = std::function<const QList<Record>&()>;
    struct Statistics {
        int count = 0;
        Money total;  // the net amounts
        Money second; // the balances (purchases) or the amounts paid (returns)
    };

    PurchaseListView(Source source, std::optional<double> PurchaseHeader::*second)
        : m_source(std::move(source))
        , m_second(second)
    {
    }

    const QString& query() const { return m_query; }
    void setQuery(const QString& text)
    {
        m_query = text.toLower();
        refilter();
    }
    void refilter()
    {
        m_shown.clear();
        if (m_query.isEmpty())
            return;
        for (const Record& r : m_source()) {
            if (PurchaseSearch::matches(r, m_query))
                m_shown.append(r);
        }
    }
    const QList<Record>& shown() const { return m_query.isEmpty() ? m_source() : m_shown; }
    bool sourceEmpty() const { return m_source().isEmpty(); }

    Statistics statistics() const
    {
        Statistics s;
        for (const Record& r : shown()) {
            ++s.count;
            s.total += Money::fromDouble(r.NetAmount.value_or(0.0));
            s.second += Money::fromDouble((r.*m_second).value_or(0.0));
        }
        return s;
    }

private:
    Source m_source;
    std::optional<double> PurchaseHeader::*m_second;
    QString m_query;
    QList<Record> m_shown;
};

// A purchase's state in the list: returned, or paid or pending by its balance.
enum class PurchaseStatus { Returned, Pending, Paid };
PurchaseStatus purchaseStatus(const PurchaseModel& purchase);
