#pragma once
#include "core/Sql.h"

#include <QJsonObject>
#include <QString>

// What a row from the server (pushed or downloaded) may claim of this device.
namespace ServerRows {

// A text field longer than this refuses its row: no name or note is that long,
// and a peer must not fill the memory or the file.
constexpr qsizetype kMaxFieldBytes = 64 * 1024;

// The key of the row's first field over kMaxFieldBytes (a text by its UTF-8
// length, a list or object by its JSON text); empty when there is none.
QString oversizedField(const QJsonObject& row);

// A new row keeps the "id" the server sent unless another local row of the
// table holds it already; it then gets a fresh local id (logged with `what`),
// so one posting by id never reaches two rows.
void claimLocalId(const QString& table, sql::Row& row, const QString& what);

} // namespace ServerRows
