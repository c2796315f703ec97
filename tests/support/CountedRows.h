#pragma once
#include <QString>
#include <QVariantList>

// Many rows for a test written in one statement. Row by row, each insert of a
// transaction would keep a statement journal of its own (the file's numbering
// triggers make every insert one that may need undoing alone), many times
// slower under the sanitizers.
namespace CountedRows {

// `insertSelect`, an INSERT ... SELECT ... FROM n, where n.i counts from the
// first parameter to the second; its own placeholders come after them.
QString statement(const QString& insertSelect);

// Runs that statement on the open database from `from` to `to`.
int insert(const QString& insertSelect, qint64 from, qint64 to, const QVariantList& params = {});

} // namespace CountedRows
