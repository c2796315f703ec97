#pragma once
#include "widgets/Icons.h"

#include <QPainter>

// The icons of tools and forms (view modes, files, search, editing, printing,
// filters, the sign-in fields), drawn inside Icons::paint.
namespace Icons {
void paintTool(QPainter& p, Kind kind);
} // namespace Icons
