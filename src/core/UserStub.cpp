// Placeholder implementation until the users work lands; replaced by it.
#include "core/RoleHelper.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/UserController.h"

struct UserController::Private {
    // Empty while nobody is signed in.
    std::optional<UserModel> current;
    QList<UserModel> users;
};

// The map is not read: the result holds the defaults of UserModel.
UserModel UserModel::fromMap(const QVariantMap&) { return {}; }
// Everything but the id is carried over, including serverId and the tokens.
UserModel UserModel::copyWith(qint64 newId) const { UserModel m = *this; m.id = newId; return m; }

UserController::UserController(QObject* parent) : Controller(parent), d(new Private) {}
UserController::~UserController() { delete d; }
void UserController::onInit() {}
// The reference points into d, so it shows later changes and ends with the controller.
const std::optional<UserModel>& UserController::currentUser() const { return d->current; }
// The user is stored before the signal, so a slot that asks currentUser() gets the new one. The
// signal also goes out when the same user is set again.
void UserController::setCurrentUser(const std::optional<UserModel>& user) { d->current = user; emit currentUserChanged(); }
const QList<UserModel>& UserController::users() const { return d->users; }
// The same list as users(), with no narrowing by branch.
const QList<UserModel>& UserController::branchUsers() const { return d->users; }
bool UserController::isSyncing() const { return false; }
std::optional<QString> UserController::accessToken() const { return std::nullopt; }
std::optional<QString> UserController::refreshToken() const { return std::nullopt; }
void UserController::clearUserData() { setCurrentUser(std::nullopt); }

namespace RoleHelper {
// Only the stored role is lowered, so role must be given in lower case: a stored "Admin" matches
// "admin". With no user in the session the answer is false.
static bool is(const char* role)
{
    const auto& u = Session::instance().current();
    return u && u->role.toLower() == QLatin1String(role);
}
bool isAdmin() { return is("admin"); }
bool isManager() { return is("manager"); }
bool isSeller() { return is("seller"); }
} // namespace RoleHelper
