/*
 * Reads one amount from a server's map, keeping an absent value (zero) apart from an unreadable
 * one (an exception).
 */
#include "banking/MoneyFields.h"

#include "core/Money.h"
#include "core/Fields.h"

namespace MoneyFields {

double serverAmount(const QVariantMap& m, const char* key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull())
        return 0.0;
    const auto d = Fields::parseDouble(v);
    // Text that does not parse and a number that is not finite both leave r empty, so one throw
    // covers both.
    const auto r = d ? Money::finite(*d) : std::nullopt;
    if (!r)
        throw Unreadable(QStringLiteral("unreadable %1: %2").arg(QString::fromLatin1(key), v.toString()).toStdString());
    return r->toDouble();
}

} // namespace MoneyFields
