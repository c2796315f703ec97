#include "users/RoleHelper.h"

#include "core/Session.h"

// The session mirrors the user controller's current user, so the answer never
// outlives a logout or a removed controller.
namespace RoleHelper {
bool isAdmin() { return Session::instance().hasRole(QLatin1String("admin")); }
bool isManager() { return Session::instance().hasRole(QLatin1String("manager")); }
bool isSeller() { return Session::instance().hasRole(QLatin1String("seller")); }
} // namespace RoleHelper
