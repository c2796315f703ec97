#pragma once
#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace SQLite { class Database; }

// Cash sales booked whole, the simplest booking the till makes, and the
// bytes of the files kept beside the shop's: what the tests of the database
// file, its log and the log's mirror ring up and look at.
namespace CashSales {

// A cash sale numbered number (its cash-flow row), said saved when it returns true.
Outcome sell(int number);
// The sales the file behind db holds, and the open database's.
int salesOf(SQLite::Database& db);
int sales();

QByteArray bytesOf(const QString& path);
// Written in place: the same file (inode), these bytes.
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace CashSales
