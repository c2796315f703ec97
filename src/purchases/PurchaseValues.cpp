/*
 * Reads numbers out of variants; toInt() gives nothing instead of a misleading 0 when a value
 * can't be read.
 */
#include "purchases/PurchaseValues.h"

#include "core/Fields.h"

#include <cmath>

namespace PurchaseValues {

std::optional<qint64> toInt(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (Fields::isIntegral(v))
        return v.toLongLong();
    // The real 12.0 has the text "12", which would parse below, so reals are turned away by type.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    // " 42 " gives 42; text beyond the 64-bit range fails and gives nothing.
    const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> toReal(const QVariant& v)
{
    return Fields::parseDouble(v);
}

std::optional<double> toPlainReal(const QVariant& v)
{
    return Fields::strictReal(v);
}

bool isOne(const QVariant& v)
{
    if (Fields::isIntegral(v))
        return v.toLongLong() == 1;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return v.toDouble() == 1.0;
    return false;
}

} // namespace PurchaseValues
