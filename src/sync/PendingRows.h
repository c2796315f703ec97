#pragma once
#include <QString>

// Which rows of a table still have to be uploaded: the uploader collects them
// and a download leaves them alone, both from this one definition. A row marked
// "pending" waits; in tables whose sync_status has no default, a row that was
// never given a state waits too (nothing says the server has it).
namespace PendingRows {

// An SQL condition on one row of the table (NULL-safe, no parameters).
QString condition(const QString& table);

} // namespace PendingRows
