#pragma once

#include <QString>

// The employees' passwords as kept in EMPLOYEES.PASWRD: never the password,
// a salted hash
//   "pbkdf2-sha256$<iterations>$<salt-base64>$<hash-base64>"
// of PBKDF2-HMAC-SHA256 (OpenSSL PKCS5_PBKDF2_HMAC) with a 16-byte random
// salt and a 32-byte result.

inline constexpr int UserPasWrdIterations = 120000;

// Raises AppError when the random source fails.
QString HashUserPasWrd(const QString& password, int iterations = UserPasWrdIterations);
// True when stored is a hash of password. A stored value of any other form
// (empty, a clear password, a damaged or tampered hash) is false.
bool VerifyUserPasWrd(const QString& password, const QString& stored);
