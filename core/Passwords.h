#pragma once

#include "platform/DbConnection.h"

#include <QString>
#include <optional>

// Passwords are never stored in clear nor in a form that can be turned back
// into the password: the administrator password (setting mk) and the user
// passwords of REF_USER hold a salted PBKDF2 hash, as one text:
//     pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// The iteration count travels with the hash, so it can be raised later
// without breaking stored passwords.

// The stored form of a password (a new random salt each time).
QString HashPassword(const QString &motDePasse);

// True when the typed text is the password of the stored form (exact, letter
// case significant). A form that is not ours never matches.
bool CheckPassword(const QString &motDePasse, const QString &formeStockee);

// Iterations given to new hashes (tests lower it to keep them fast).
int HashIterations();
void SetHashIterations(int iterations);
constexpr int DEFAULT_HASH_ITERATIONS = 200000;

// ---- Administrator password: application VOLQEN, section TALVORINE, key mk.

// The stored form; "" when there is no administrator password.
QString StoredAdminPassword();

// True when the typed text is the administrator password; with no
// administrator password only the empty text is.
bool CheckAdminPassword(const QString &motDePasse, const QString &formeStockee);

// A user's stored password against the typed text: the empty stored text is
// the empty password (only the empty text matches it); anything else must be
// our hashed form.
bool CheckUserPassword(const QString &motDePasse, const QString &formeStockee);

// Stores a new administrator password, trimmed as the login trims what is
// typed; the empty (or blank) text removes it. Returns
// false when it could not be stored (nothing changed then).
bool StoreAdminPassword(const QString &nouveau);

// ---- Users of REF_USER.

// Adds a user row with the password hashed (std::nullopt: no password, any
// typed password is accepted) and the rights string (empty: none). The login
// name is trimmed; it may not be empty, be the administrator's, or be taken
// already (letter case and blanks aside). Throws AppError.
void CreateUser(const DbConnectionPtr &cnx, const QString &login,
                      const std::optional<QString> &motDePasse, const QString &droits = QString());
