#pragma once
#include <QString>

// bcrypt through libxcrypt. New hashes are "$2a$" at cost 10; verification
// accepts the "$2a$", "$2b$" and "$2y$" variants. Hashing takes tens of
// milliseconds by design: call it once per typed password, never per row.
namespace PasswordHasher {

// "$2a$10$" + 53 characters, salted with 16 bytes from the system's secure
// random source. Throws std::runtime_error when libxcrypt refuses.
QString hash(const QString& password);

// True when the password matches the hash; false for anything that is not a
// whole bcrypt hash.
bool verify(const QString& password, const QString& hash);

// A complete bcrypt hash: "$2a$", "$2b$" or "$2y$", a two-digit cost, "$" and
// 53 characters of the bcrypt alphabet.
bool isWholeHash(const QString& value);

} // namespace PasswordHasher
