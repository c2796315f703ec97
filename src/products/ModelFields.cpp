/*
 * Reads loosely typed variants into optionals and formats numbers back into fixed text. The
 * integer and real readers answer an unusable value with empty, while the text reader throws on a
 * wrong kind, so code building a record has to expect both.
 */
#include "products/ModelFields.h"

#include "core/Lenient.h"

#include <cmath>

namespace ModelFields {

std::optional<qint64> toInt(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    // A plain conversion would turn true into 1, so flags and byte arrays count as unreadable
    // instead.
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        return std::nullopt;
    default:
        return Lenient::toInt64(v);
    }
}

std::optional<double> toReal(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        d = v.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QByteArray) {
        return std::nullopt;
    } else {
        bool ok = false;
        d = v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Text such as "nan" or "inf" parses successfully, so this last check is what keeps it out.
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<QString> toText(const QVariant& v, const char* key)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() != QMetaType::QString)
        throw BadField(std::string("\"") + key + "\" is not text");
    return v.toString();
}

QVariant fromJson(const QJsonValue& v)
{
    return Lenient::fromJson(v);
}

QString intText(const std::optional<qint64>& v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}

QString moneyText(const std::optional<double>& v)
{
    return QString::number(v.value_or(0.0), 'f', 2);
}

QString quantityText(const std::optional<double>& v)
{
    QString s = QString::number(v.value_or(0.0), 'f', 3);
    // Only one zero may go: 5 is "5.000" and becomes "5.00", while 0.333 keeps its three decimals.
    if (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    // A tiny negative such as -0.0004 rounds to "-0.000" and would otherwise keep its sign.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

} // namespace ModelFields
