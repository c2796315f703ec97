#include "sync/PushValues.h"

#include "core/Fields.h"

#include <QJsonDocument>

#include <cmath>

namespace PushValues {
namespace {

bool absent(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

std::optional<qint64> wholeNumber(const QVariant& v)
{
    if (absent(v))
        return std::nullopt;
    if (Fields::isIntegral(v))
        return v.toLongLong();
    // A real's text form has a fraction or an exponent, which a whole number
    // never reads; only text can still hold one.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

double real(const QVariant& v)
{
    if (absent(v))
        return 0.0;
    if (Fields::isIntegral(v))
        return static_cast<double>(v.toLongLong());
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return std::isfinite(d) ? d : 0.0;
    }
    bool ok = false;
    const double d = text(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

} // namespace

QString text(const QVariant& value)
{
    if (absent(value))
        return {};
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    return value.toString();
}

QVariant convert(Kind kind, const QVariant& value, qint64 defaultInt)
{
    switch (kind) {
    case Kind::Text:
        return text(value);
    case Kind::TextOrNull:
        return absent(value) ? QVariant() : QVariant(text(value));
    case Kind::Real:
        return real(value);
    case Kind::Integer:
        return QVariant::fromValue<qint64>(wholeNumber(value).value_or(defaultInt));
    case Kind::IntegerOrNull:
        if (const auto n = wholeNumber(value))
            return QVariant::fromValue<qint64>(*n);
        return {};
    case Kind::Unchanged:
        return absent(value) ? QVariant() : value;
    }
    return {};
}

} // namespace PushValues
