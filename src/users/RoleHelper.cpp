#include "users/RoleHelper.h"

#include "core/Session.h"

// The session mirrors the user controller's current user, so the answer never
// outlives a logout or a removed controller.
namespace RoleHelper {
namespace {
bool is(const char* role)
{
    const auto& u = Session::instance().current();
    return u && u->role.toLower() == QLatin1String(role);
}
} // namespace
bool isAdmin() { return is("admin"); }
bool isManager() { return is("manager"); }
bool isSeller() { return is("seller"); }
} // namespace RoleHelper
