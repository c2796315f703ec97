#pragma once
#include "core/Sql.h"
#include "products/ImportExportService.h"
#include "products/StockPostings.h"

#include <QHash>

// Writes checked import rows in the caller's booking: each a new product, or
// the row's values over the branch's product with its code. The stock it gives
// is booked as a count (StockPostings) whose ledger row explains it, unless
// the stock is unchanged and the ledger explains it already. The statements
// are prepared once for all the rows.
class ImportWriter {
public:
    // stored: where the caller keeps the rows once written.
    ImportWriter(ProductsController& products, const QList<ImportSuccess>& stored);
    ~ImportWriter();

    // One row. On a failure nothing of the row is to be kept: the caller
    // rolls back (the whole booking, or the row's own savepoint).
    Result<ImportSuccess> write(const ProductsModel& fresh);
    // The row at position at of stored, once its writes are kept: a later row
    // with its code updates it.
    void keep(qsizetype at);
    // Tells the lists which rows changed.
    void done();

private:
    ProductsController& m_products;
    StockPostings::Batch m_stock;
    sql::Prepared m_insert;
    sql::Prepared m_update;
    QString m_now;
    const QList<ImportSuccess>& m_stored;
    QHash<qint64, qsizetype> m_written; // by item code: rows this writer kept, in m_stored
};
