/*
 * Goes through the fields in the caller's order; a text exactly as long as its bound passes.
 */
#include "core/TextBounds.h"

namespace TextBounds {

std::optional<Field> firstTooLong(const QList<Field>& fields)
{
    for (const Field& f : fields)
        if (f.text.size() > f.bound)
            return f;
    return std::nullopt;
}

} // namespace TextBounds
