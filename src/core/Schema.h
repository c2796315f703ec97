#pragma once
#include <QStringList>

// The tables of the local database file, in creation order. The column names and
// declared types are the stored format: files are exported and imported whole.
namespace Schema {

struct Table {
    const char* name;
    const char* columns; // the body of CREATE TABLE (...)
};

const QList<Table>& tables();
// Tables that get an idx_<table>_server_id index, in creation order.
const QStringList& serverIdIndexTables();

// This application's own indexes on the columns rows are looked up by, created
// after the server-identifier ones under names of their own. They change no
// table, so a file made by another copy of the application opens as it is.
struct Index {
    const char* name;
    const char* table;
    const char* columns;         // the body of ON table (...)
    const char* where = nullptr; // a partial index's condition
};
const QList<Index>& indexes();
// Names of own indexes an earlier version made and none reads now: dropped
// before the others are made.
const QList<const char*>& retiredIndexes();

} // namespace Schema
