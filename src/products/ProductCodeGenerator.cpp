/*
 * Proposes an item code from the clock, dropping milliseconds: 1999 gives 1.
 */
#include "products/ProductCodeGenerator.h"

#include <QDateTime>

qint64 ProductCodeGenerator::generateProductCode()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}
