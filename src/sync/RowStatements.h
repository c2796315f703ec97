#pragma once
#include <QString>
#include <QStringList>

// The statements that write server rows into a table, built in one place for
// downloads and pushes alike. Table and column names are given plain and
// quoted here; every value is a parameter.
namespace RowStatements {

// The first row whose keyColumn equals the first parameter: its rowid as
// "__rowid", whether it is still pending as "pending", then the extra columns.
// With preferColumn, a row whose preferColumn equals the second parameter
// comes before the others.
QString lookup(const QString& table, const QString& keyColumn, const QStringList& extra = {},
               const QString& preferColumn = {});

// A new row of the given columns, one parameter each in their order.
QString insert(const QString& table, const QStringList& columns);

// Sets the given columns (one parameter each, in order) of the rows whose
// keyColumn equals the last parameter, leaving a row still pending alone.
QString update(const QString& table, const QStringList& columns, const QString& keyColumn);

} // namespace RowStatements
