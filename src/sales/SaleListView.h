#pragma once
#include "core/Money.h"
#include "sales/SaleRecord.h"

#include <QList>
#include <QString>

// The sums a list screen shows over the rows it displays.
struct SaleListTotals {
    int count = 0;
    Money amount; // NetAmount
    Money other;  // Balance of sales ("Outstanding"), Paid of returns ("Refunded")
    bool warning = false; // the other sum is a debt still owed (above 0)
};

namespace SaleListSearch {
// What a search looks into: the number, the name in lower case and the
// amount's text ("250.0"), joined so one scan finds any of them.
QString key(const SaleRecord& r);
// The typed text as the scan wants it: lower case, untrimmed.
QString needle(const QString& typed);
bool matches(const QString& key, const QString& needle);
} // namespace SaleListSearch

// The headless state of a list of sale or return records: what is shown for
// the search typed, and its totals. With no search it is the controller's
// list itself, so reloads show at once; with one it is the rows that match,
// held by position and found again at every change of the source. The search keys
// are made once per change of the source, so a keystroke over 100,000 rows
// only scans texts.
template <class Record>
class SaleListView {
public:
    // other: the second sum's field; warns: whether it is a debt (sales).
    SaleListView(double SaleRecord::*other, bool warns)
        : m_other(other)
        , m_warns(warns)
    {
    }

    void setSource(const QList<Record>* rows)
    {
        m_source = rows;
        sourceChanged();
    }
    // The controller's list changed (reloaded, grown or marked).
    void sourceChanged()
    {
        m_keysStale = true;
        // Matches are positions: a reload can move every row, so a search
        // runs again rather than show rows it no longer matched.
        if (!searching())
            recount();
        else
            filter();
    }

    const QString& search() const { return m_search; }
    bool searching() const { return !m_search.isEmpty(); }
    // Sets the search text and runs the filter.
    void setSearch(const QString& typed)
    {
        m_search = SaleListSearch::needle(typed);
        filter();
    }
    void filter()
    {
        m_matched.clear();
        if (searching() && m_source) {
            refreshKeys();
            for (qsizetype i = 0; i < m_keys.size(); ++i) {
                if (SaleListSearch::matches(m_keys.at(i), m_search))
                    m_matched.append(int(i));
            }
        }
        recount();
    }

    // The controller has no row at all (whatever the search).
    bool sourceEmpty() const { return !m_source || m_source->isEmpty(); }
    int size() const { return int(searching() ? m_matched.size() : (m_source ? m_source->size() : 0)); }
    const Record& at(int row) const { return m_source->at(searching() ? m_matched.at(row) : row); }
    const SaleListTotals& totals() const { return m_totals; }

private:
    void refreshKeys()
    {
        if (!m_keysStale)
            return;
        m_keys.clear();
        m_keys.reserve(m_source->size());
        for (const Record& r : *m_source)
            m_keys.append(SaleListSearch::key(r));
        m_keysStale = false;
    }
    void recount()
    {
        SaleListTotals t;
        t.count = size();
        for (int i = 0; i < t.count; ++i) {
            const Record& r = at(i);
            t.amount += Money::fromDouble(r.NetAmount);
            t.other += Money::fromDouble(r.*m_other);
        }
        t.warning = m_warns && t.other > Money();
        m_totals = t;
    }

    double SaleRecord::*m_other;
    bool m_warns;
    const QList<Record>* m_source = nullptr;
    QString m_search;
    QList<int> m_matched; // positions in the source
    QStringList m_keys;
    bool m_keysStale = true;
    SaleListTotals m_totals;
};
