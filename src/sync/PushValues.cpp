#include "sync/PushValues.h"

#include "core/Fields.h"

#include <QJsonDocument>

namespace PushValues {
namespace {

bool absent(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

QString text(const QVariant& value)
{
    if (absent(value))
        return {};
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    // A real keeps its shortest exact form: a text column stores what was sent,
    // not the fifteen digits a figure is shown with.
    if (value.typeId() == QMetaType::Double)
        return value.toString();
    return Fields::toText(value, QString());
}

QVariant convert(Kind kind, const QVariant& value, qint64 defaultInt)
{
    switch (kind) {
    case Kind::Text:
        return text(value);
    case Kind::TextOrNull:
        return absent(value) ? QVariant() : QVariant(text(value));
    case Kind::Real:
        return Fields::strictReal(value).value_or(0.0);
    case Kind::Integer:
        return QVariant::fromValue<qint64>(Fields::strictInt(value).value_or(defaultInt));
    case Kind::IntegerOrNull:
        if (const auto n = Fields::strictInt(value))
            return QVariant::fromValue<qint64>(*n);
        return {};
    case Kind::Unchanged:
        return absent(value) ? QVariant() : value;
    }
    return {};
}

} // namespace PushValues
