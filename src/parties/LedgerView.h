#pragma once
#include <QDateTime>
#include <QList>

#include <optional>

// The one party's ledger a screen asked for, with its date filter. Loads of
// that party replace the rows; nothing else puts rows in it.
template <class Row>
class LedgerView {
public:
    using Bound = std::optional<QDateTime>;
    using Passes = bool (*)(const Row&, const Bound& from, const Bound& to);

    explicit LedgerView(Passes passes) : m_passes(passes) {}

    const QList<Row>& rows() const { return m_rows; }
    const QList<Row>& filtered() const { return m_filtered; }
    std::optional<qint64> party() const { return m_party; }
    bool shows(qint64 party) const { return m_party && *m_party == party; }
    const Bound& from() const { return m_from; }
    const Bound& to() const { return m_to; }

    void show(qint64 party, QList<Row> rows)
    {
        m_party = party;
        m_rows = std::move(rows);
        refilter();
    }
    void setBounds(const Bound& from, const Bound& to)
    {
        m_from = from;
        m_to = to;
        refilter();
    }
    // A picked bound is kept at once; it filters from the next load or apply on.
    void pickFrom(const Bound& from) { m_from = from; }
    void pickTo(const Bound& to) { m_to = to; }
    // The shown copies of an accepted row become synced; false when none is shown.
    bool markSynced(qint64 sno)
    {
        bool shown = false;
        for (QList<Row>* list : {&m_rows, &m_filtered}) {
            for (Row& r : *list) {
                if (r.sno == sno) {
                    r.sync_status = QStringLiteral("synced");
                    shown = true;
                }
            }
        }
        return shown;
    }

private:
    void refilter()
    {
        if (!m_from && !m_to) {
            m_filtered = m_rows;
            return;
        }
        QList<Row> out;
        for (const Row& r : std::as_const(m_rows))
            if (m_passes(r, m_from, m_to))
                out.append(r);
        m_filtered = std::move(out);
    }

    Passes m_passes;
    QList<Row> m_rows;
    QList<Row> m_filtered;
    std::optional<qint64> m_party;
    Bound m_from;
    Bound m_to;
};
