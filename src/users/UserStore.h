#pragma once
#include "sync/SyncTable.h"
#include "users/UserModel.h"

#include <QList>

#include <exception>
#include <optional>

// How a password value given to a users-table write is to be stored.
enum class PasswordInput {
    Typed,  // typed by a person: always hashed
    Stored, // from the server or the stored row: kept when it is a whole bcrypt hash
    Keep,   // updates only: the row keeps the password it has
};

// The users table: its rows, its statements and how it syncs. Reads and
// writes throw database errors; the user controller decides what they mean.
namespace UserStore {

// Non-deleted users in table order, of every branch or of one.
QList<UserModel> all();
QList<UserModel> ofBranch(qint64 branchId);
std::optional<UserModel> byId(qint64 id);
// The non-deleted user with exactly this e-mail.
std::optional<UserModel> byEmail(const QString& email);
// The same, letter case ignored (an exact match wins).
std::optional<UserModel> findByEmail(const QString& email);
bool any();
// True when any row, deleted or not, holds this e-mail in any letter case.
bool emailTaken(const QString& email);

void insert(const UserModel& model, PasswordInput input);
// Throws when the row is not there.
void update(const UserModel& model, PasswordInput input);
// Why this user may not be deleted (the signed-in one, or the last user with
// the role "admin": nobody could manage the shop then); empty when allowed.
QString deleteRefusal(qint64 id, std::optional<qint64> signedInId);
void softDelete(qint64 id);

// A failed write, logged under that line; the reason a person reads.
QString describeFailure(const char* line, const std::exception& e);

// The users sync: one emit of every pending user of the branch up, the
// branch's users down (the server's copy replaces synced rows).
const SyncTable& table();

} // namespace UserStore
