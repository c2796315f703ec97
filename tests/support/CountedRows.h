#pragma once
#include <QString>
#include <QVariantList>

// Many rows for a test written in one statement. Row by row, each insert of a
// transaction would keep a statement journal of its own (the file's numbering
// triggers make every insert one that may need undoing alone), which costs
// about a second for every thousand rows under the sanitizers.
namespace CountedRows {

// Runs `insertSelect`, an INSERT ... SELECT ... FROM n, where n.i counts
// from `from` to `to`; params bind its own placeholders, after the count's.
int insert(const QString& insertSelect, qint64 from, qint64 to, const QVariantList& params = {});

} // namespace CountedRows
