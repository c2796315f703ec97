#pragma once
#include "core/Fields.h"
#include "core/Sql.h"
#include "sales/SaleTable.h"

#include <QHash>
#include <QList>

// Reads of a sales table's rows by indexed key; nothing holds a table whole.
template <class Model>
class SaleRows {
public:
    // The lines of each invoice (deleted ones included, table order), read in one query.
    static QHash<qint64, QList<Model>> byInvoices(const SaleTable& t, const QList<qint64>& invoices)
    {
        QHash<qint64, QList<Model>> out;
        if (invoices.isEmpty())
            return out;
        t.each(InvoiceTable::ofInvoices(), {InvoiceTable::invoiceList(invoices)}, [&out](const sql::RowView& r) {
            Model m = Model::fromRow(r);
            const qint64 invoice = m.InvoiceID.value_or(0);
            out[invoice].append(std::move(m));
        });
        return out;
    }
};
