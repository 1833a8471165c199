/*
 * Stores users and password-protected roles with libsodium password hashes, and checks logins and
 * role passwords against them. Names are folded to upper case both when written and when looked
 * up, so "kelda" and "KELDA" are one user, while passwords are used exactly as given. The checks
 * return nothing: a normal return means success and a refusal is an OraError. A role passes its
 * check only once it has been both created and granted to that user.
 */
#include "db/erp/sqlite/users.h"

#include "db/erp/sqlite/statement.h"
#include "db/ora_error.h"

#include <sodium.h>

#include <stdexcept>

namespace erpdb::erp {

namespace {

void initSodium()
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure. The static keeps the outcome, so later calls do not try again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

std::string hashPassword(const std::string &password, PasswordCost cost)
{
    initSodium();
    const bool minimum = cost == PasswordCost::Minimum;
    char hash[crypto_pwhash_STRBYTES];
    // The resulting text carries its random salt and cost settings, so verification needs no cost
    // argument. Hashing one password twice gives different texts, so hashes must be checked
    // through verifyPassword, not compared.
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

bool verifyPassword(const std::string &hash, const std::string &password)
{
    initSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// A hash of no one's password, for a database without users.
const std::string &dummyHash()
{
    static const std::string hash = hashPassword("", PasswordCost::Interactive);
    return hash;
}

} // namespace

std::string upperAscii(std::string text)
{
    for (char &c : text) {
        // Only a to z change, whatever the locale: "joão" becomes "JOãO", with the UTF-8 bytes of
        // ã untouched.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void createUser(sqlite3 *db, const std::string &name, const std::string &password,
                PasswordCost cost)
{
    Statement(db, R"(INSERT INTO "ERPDB.USERS" (USERNAME, PASSWORD_HASH) VALUES (?1, ?2))")
        .bind(1, upperAscii(name))
        .bind(2, hashPassword(password, cost))
        .run();
}

void createRole(sqlite3 *db, const std::string &role, const std::string &password,
                PasswordCost cost)
{
    Statement(db, R"(INSERT INTO "ERPDB.ROLES" (ROLE_NAME, PASSWORD_HASH) VALUES (?1, ?2))")
        .bind(1, upperAscii(role))
        .bind(2, hashPassword(password, cost))
        .run();
}

void grantRole(sqlite3 *db, const std::string &user, const std::string &role)
{
    Statement(db, R"(INSERT INTO "ERPDB.ROLE_GRANTS" (USERNAME, ROLE_NAME) VALUES (?1, ?2))")
        .bind(1, upperAscii(user))
        .bind(2, upperAscii(role))
        .run();
}

void checkLogin(sqlite3 *db, const std::string &user, const std::string &password)
{
    Statement query(db, R"(SELECT PASSWORD_HASH FROM "ERPDB.USERS" WHERE USERNAME = ?1)");
    query.bind(1, upperAscii(user));
    // An unknown user and a wrong password fail alike, in message and in
    // time, so a login attempt does not reveal which user names exist: an
    // unknown user's password is checked all the same, against a stored
    // hash of the same cost as a real user's, and then refused.
    if (!query.step()) {
        Statement any(db, R"(SELECT PASSWORD_HASH FROM "ERPDB.USERS" LIMIT 1)");
        verifyPassword(any.step() ? any.text(0) : dummyHash(), password);
        throw OraError(1017, "invalid username/password; logon denied");
    }
    // A NULL hash reads as an empty text, which is no valid hash string, so that user is refused.
    if (!verifyPassword(query.text(0), password))
        throw OraError(1017, "invalid username/password; logon denied");
}

void checkRole(sqlite3 *db, const std::string &user, const std::string &role,
               const std::string &password)
{
    const std::string roleName = upperAscii(role);
    // A row comes back only when both the role and its grant exist, so an unknown role and one not
    // granted end in the same error.
    Statement query(db, R"(SELECT R.PASSWORD_HASH
  FROM "ERPDB.ROLES" R
  JOIN "ERPDB.ROLE_GRANTS" G ON G.ROLE_NAME = R.ROLE_NAME
 WHERE R.ROLE_NAME = ?1 AND G.USERNAME = ?2)");
    query.bind(1, roleName).bind(2, upperAscii(user));
    if (!query.step())
        throw OraError(1924, "role '" + roleName + "' not granted or does not exist");
    if (!verifyPassword(query.text(0), password))
        throw OraError(1979, "invalid password for role " + roleName);
}

} // namespace erpdb::erp
