#pragma once

#include <QByteArray>
#include <optional>

class QString;

// The OpenSSL primitives behind the stored passwords: the employee password
// hash and the enciphered administrator password. Each gives nothing when the
// library fails; the caller raises its own message.
namespace PasswordCrypto {
// The salt size of a stored password, and the highest iteration count a
// stored one may name: a tampered count must not make a login take minutes.
constexpr int SaltSize = 16;
constexpr int MaxIterations = 10000000;
// PBKDF2 with HMAC-SHA-256 over the password's UTF-8 bytes.
std::optional<QByteArray> pbkdf2Sha256(const QString& password, const QByteArray& salt, int iterations, int size);
// Bytes from the system's cryptographic random generator.
std::optional<QByteArray> randomBytes(int size);
// Whether two passwords are the same, in a time that tells nothing about
// where they differ or how long they are (their SHA-256 digests compared).
bool samePassword(const QString& a, const QString& b);
// Base64 text that must decode without error.
std::optional<QByteArray> strictBase64(const QString& text);
}
