#pragma once
#include "core/Log.h"
#include "core/Result.h"
#include "core/Sql.h"
#include "purchases/PurchaseTable.h"

#include <QList>

// A table's rows held in memory in table order for a list screen: loaded
// whole when one opens, and after a write or mark only the touched row is read
// again. Nothing is held until the first load.
template <class Model>
class PurchaseRows {
public:
    const QList<Model>& all() const { return m_rows; }
    bool loaded() const { return m_loaded; }

    // Replaces the rows; on failure they stay as they were (logged).
    Outcome load(const PurchaseTable& t)
    {
        try {
            QList<Model> rows;
            t.each([&rows](const sql::Row& r) { rows.append(Model::fromMap(r)); });
            m_rows = std::move(rows);
            m_loaded = true;
            return {};
        } catch (const std::exception& e) {
            const QString why = QStringLiteral("Error fetching ") + t.name + QStringLiteral(": ") + sql::describe(e);
            dlog(why);
            return Failure{why};
        }
    }
    void append(const Model& row)
    {
        if (m_loaded)
            m_rows.append(row);
    }
    // Re-reads the row with that server id in place (dropped when gone).
    void refresh(const PurchaseTable& t, const QString& serverId)
    {
        if (!m_loaded)
            return;
        try {
            const QList<sql::Row> stored = t.select(QStringLiteral("server_id = ?"), {serverId});
            for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
                if (m_rows.at(i).serverId != serverId)
                    continue;
                if (stored.isEmpty())
                    m_rows.removeAt(i);
                else
                    m_rows[i] = Model::fromMap(stored.first());
            }
        } catch (const std::exception& e) {
            dlog(QStringLiteral("Error re-reading ") + t.name + QStringLiteral(" ") + serverId + QStringLiteral(": ")
                 + sql::describe(e));
        }
    }

private:
    QList<Model> m_rows;
    bool m_loaded = false;
};
