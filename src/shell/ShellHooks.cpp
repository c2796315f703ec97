/*
 * Holds one set of hooks, created empty on first use and replaced whole by each install.
 */
#include "shell/ShellHooks.h"

namespace ShellHooks {
namespace {
Hooks& installed()
{
    static Hooks h;
    return h;
}
} // namespace

void install(Hooks hooks)
{
    installed() = std::move(hooks);
}

const Hooks& hooks()
{
    return installed();
}

void run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace ShellHooks
