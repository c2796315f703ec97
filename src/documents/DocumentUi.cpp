/*
 * Keeps one Kit in a function-local static, which install replaces as a whole; snackbar and
 * printIcon look it up on each call and fall back when their function is empty.
 */
#include "documents/DocumentUi.h"

#include "core/Log.h"

namespace DocumentUi {
namespace {

Kit& kit()
{
    static Kit k;
    return k;
}

} // namespace

void install(Kit k)
{
    kit() = std::move(k);
}

void snackbar(QWidget* context, const QString& title, const QString& message, Tone tone)
{
    if (kit().snackbar)
        kit().snackbar(context, title, message, tone);
    else
        dlog(title + QStringLiteral(": ") + message);
}

QIcon printIcon()
{
    return kit().printIcon ? kit().printIcon() : QIcon();
}

} // namespace DocumentUi
