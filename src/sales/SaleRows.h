#pragma once
#include "core/Fields.h"
#include "core/Result.h"
#include "core/Sql.h"
#include "sales/SaleTable.h"

#include <QHash>
#include <QList>

// A table's rows held in memory once, in table order: loaded whole, appended
// after a committed write, marked synced in place by the row's key.
template <class Model>
class SaleRows {
public:
    const QList<Model>& all() const { return m_rows; }
    // Counts the loads, appends and changes of the rows, but not sync marks:
    // what is computed from the rows' contents stays valid while it holds.
    quint64 revision() const { return m_revision; }

    // Replaces the rows; on failure they stay as they were.
    Outcome load(const SaleTable& t, const QString& where = {})
    {
        try {
            QList<Model> rows;
            t.each(where, {}, [&rows](const sql::RowView& r) { rows.append(Model::fromRow(r)); });
            m_rows = std::move(rows);
            ++m_revision;
            return {};
        } catch (const std::exception& e) {
            return Failure{QStringLiteral("Error fetching ") + t.name + QStringLiteral(": ") + sql::describe(e)};
        }
    }
    void append(const Model& row)
    {
        m_rows.append(row);
        ++m_revision;
    }
    // Runs fn on the rows with that key (server id, else local id).
    template <class F>
    bool change(const QString& key, F fn)
    {
        const bool changed = changeQuietly(key, fn);
        if (changed)
            ++m_revision;
        return changed;
    }
    bool markSynced(const QString& key)
    {
        return changeQuietly(key, [](Model& r) { r.sync_status = QStringLiteral("synced"); });
    }
    QList<Model> live() const
    {
        QList<Model> out;
        for (const Model& r : m_rows) {
            if (deletedOf(r) == 0)
                out.append(r);
        }
        return out;
    }

    // The lines of each invoice (deleted ones included, table order), read in one query.
    static QHash<qint64, QList<Model>> byInvoices(const SaleTable& t, const QList<qint64>& invoices)
    {
        QHash<qint64, QList<Model>> out;
        if (invoices.isEmpty())
            return out;
        QStringList ids;
        for (qint64 n : invoices)
            ids << QString::number(n);
        const QString list = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
        t.each(QStringLiteral("InvoiceID IN (SELECT value FROM json_each(?))"), {list}, [&out](const sql::RowView& r) {
            Model m = Model::fromRow(r);
            const qint64 invoice = m.InvoiceID.value_or(0);
            out[invoice].append(std::move(m));
        });
        return out;
    }

private:
    template <class F>
    bool changeQuietly(const QString& key, F fn)
    {
        bool changed = false;
        for (Model& r : m_rows) {
            if (keyOf(r) == key) {
                fn(r);
                changed = true;
            }
        }
        return changed;
    }
    static QString keyOf(const Model& r)
    {
        if constexpr (requires { r.key(); })
            return r.key();
        else
            return r.server_id && !r.server_id->isEmpty() ? *r.server_id : QString::number(r.SNO);
    }
    static qint64 deletedOf(const Model& r)
    {
        if constexpr (requires { r.is_deleted.value_or(0); })
            return r.is_deleted.value_or(0);
        else
            return r.is_deleted;
    }

    QList<Model> m_rows;
    quint64 m_revision = 0;
};
