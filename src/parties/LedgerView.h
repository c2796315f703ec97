#pragma once
#include <QDateTime>

#include <optional>

// The one party's ledger a screen asked for, with its date filter. The rows
// stay in the database: the page reads them a window at a time.
class LedgerView {
public:
    using Bound = std::optional<QDateTime>;

    std::optional<qint64> party() const { return m_party; }
    bool shows(qint64 party) const { return m_party && *m_party == party; }
    const Bound& from() const { return m_from; }
    const Bound& to() const { return m_to; }
    // The bounds that filter the listed rows (a picked one filters from the next load or apply on).
    const Bound& appliedFrom() const { return m_appliedFrom; }
    const Bound& appliedTo() const { return m_appliedTo; }

    // A load filters by the bounds kept then, picked ones included.
    void show(qint64 party)
    {
        m_party = party;
        m_appliedFrom = m_from;
        m_appliedTo = m_to;
    }
    void setBounds(const Bound& from, const Bound& to)
    {
        m_from = m_appliedFrom = from;
        m_to = m_appliedTo = to;
    }
    // A picked bound is kept at once; it filters from the next load or apply on.
    void pickFrom(const Bound& from) { m_from = from; }
    void pickTo(const Bound& to) { m_to = to; }

private:
    std::optional<qint64> m_party;
    Bound m_from;
    Bound m_to;
    Bound m_appliedFrom;
    Bound m_appliedTo;
};
