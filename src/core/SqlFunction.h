#pragma once
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace sql {

// A scalar SQL function on this thread's connection, computed in C++: lets a
// query order or filter by the same reading of a stored text (a day, a time)
// the application uses elsewhere. Defining it again replaces it; a connection
// that is busy with a statement keeps the one it has.
void defineFunction(const char* name, int arguments, std::function<QVariant(const QVariantList&)> fn);

} // namespace sql
