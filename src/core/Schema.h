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

// Further indexes on key, foreign-key and sync_status columns.
struct Index {
    const char* name;
    const char* table;
    const char* columns; // the body of ON table (...)
};
const QList<Index>& indexes();

} // namespace Schema
