#include "banking/MoneyFields.h"

#include "banking/Cents.h"
#include "core/Fields.h"

namespace MoneyFields {

std::optional<QString> text(const QVariantMap& m, const char* key)
{
    return Fields::toText(m.value(QString::fromLatin1(key)));
}

QString text(const QVariantMap& m, const char* key, const QString& fallback)
{
    return text(m, key).value_or(fallback);
}

double serverAmount(const QVariantMap& m, const char* key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull())
        return 0.0;
    const auto d = Fields::parseDouble(v);
    const auto r = d ? Cents::rounded(*d) : std::nullopt;
    if (!r)
        throw Unreadable(QStringLiteral("unreadable %1: %2").arg(QString::fromLatin1(key), v.toString()).toStdString());
    return *r;
}

} // namespace MoneyFields
