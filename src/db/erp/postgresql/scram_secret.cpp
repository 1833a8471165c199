// SaltedPassword = PBKDF2-HMAC-SHA-256(password, salt, iterations), one block;
// StoredKey = SHA-256(HMAC(SaltedPassword, "Client Key"));
// ServerKey = HMAC(SaltedPassword, "Server Key").
#include "db/erp/postgresql/scram_secret.h"

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <string_view>

namespace erpdb::erp::pg {

namespace {

using Digest = std::array<std::uint8_t, crypto_auth_hmacsha256_BYTES>;

// The init, update and final calls accept a key of any length, which the password needs;
// libsodium's one-shot call takes a fixed 32-byte key.
Digest hmac(const std::uint8_t *key, std::size_t keySize, const std::uint8_t *data,
            std::size_t size)
{
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, key, keySize);
    crypto_auth_hmacsha256_update(&state, data, size);
    Digest out;
    crypto_auth_hmacsha256_final(&state, out.data());
    return out;
}

Digest hmac(const Digest &key, std::string_view text)
{
    return hmac(key.data(), key.size(), reinterpret_cast<const std::uint8_t *>(text.data()),
                text.size());
}

std::string base64(const std::uint8_t *data, std::size_t size)
{
    // The macro's length includes the terminating NUL, so the text is cut there afterwards: a
    // 16-byte salt gets 25 characters of room and keeps 24.
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.find('\0'));
    return text;
}

} // namespace

std::string scramSecret(const std::string &password, int iterations, std::vector<std::uint8_t> salt)
{
    // A repeated call returns 1, not an error, so each secret can ask for the start itself.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    for (char c : password) {
        // Bytes from 0x80 up are refused whichever way char is signed: as negative values by the
        // first test, as large ones by the second.
        if (c < 0x20 || c > 0x7E)
            throw std::invalid_argument("a password for the server must be printable ASCII");
    }
    if (iterations < 1)
        throw std::invalid_argument("SCRAM needs at least one iteration");
    if (salt.empty()) {
        salt.resize(16);
        randombytes_buf(salt.data(), salt.size());
    }
    const auto *key = reinterpret_cast<const std::uint8_t *>(password.data());
    std::vector<std::uint8_t> first(salt);
    // PBKDF2 appends the block number as four big-endian bytes. One block is enough, since the 32
    // bytes wanted are just one HMAC-SHA-256 result.
    first.insert(first.end(), {0, 0, 0, 1}); // block number 1
    Digest u = hmac(key, password.size(), first.data(), first.size());
    Digest salted = u;
    // The count starts at 1 because the first HMAC is already in salted: 4096 iterations mean 4095
    // rounds here, and 1 means none.
    for (int i = 1; i < iterations; ++i) {
        u = hmac(key, password.size(), u.data(), u.size());
        for (std::size_t b = 0; b < salted.size(); ++b)
            salted[b] ^= u[b];
    }
    const Digest clientKey = hmac(salted, "Client Key");
    Digest storedKey;
    // Only the hash of the client key goes into the secret, so the client key cannot be read back
    // from it.
    crypto_hash_sha256(storedKey.data(), clientKey.data(), clientKey.size());
    const Digest serverKey = hmac(salted, "Server Key");
    sodium_memzero(salted.data(), salted.size());
    return "SCRAM-SHA-256$" + std::to_string(iterations) + ':' + base64(salt.data(), salt.size())
           + '$' + base64(storedKey.data(), storedKey.size()) + ':'
           + base64(serverKey.data(), serverKey.size());
}

} // namespace erpdb::erp::pg
