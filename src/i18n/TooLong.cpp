/*
 * Turns the first field over its bound into a Failure with a translated message.
 */
#include "i18n/TooLong.h"

#include "i18n/I18n.h"

namespace TooLong {

QString message(const TextBounds::Field& field)
{
    // The label fills the lowest-numbered placeholder.
    return tk("text_too_long").arg(field.label).arg(field.bound);
}

Outcome check(const QList<TextBounds::Field>& fields)
{
    if (const auto tooLong = TextBounds::firstTooLong(fields))
        return Failure{message(*tooLong)};
    return {};
}

} // namespace TooLong
