#include "startup/PasswordHash.h"

#include "platform/core/AppError.h"
#include "startup/PasswordCrypto.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>

namespace {
const QString HashScheme = QStringLiteral("pbkdf2-sha256");
constexpr int HashSize = 32;
// The lowest stored iteration count accepted (the highest is
// PasswordCrypto::MaxIterations).
constexpr int MinIterations = 1000;

QByteArray pbkdf2(const QString& password, const QByteArray& salt, int iterations)
{
    const auto hash = PasswordCrypto::pbkdf2Sha256(password, salt, iterations, HashSize);
    if (!hash)
        throw AppError(QStringLiteral("The password could not be hashed"));
    return *hash;
}
}

QString HashUserPasWrd(const QString& password, int iterations)
{
    const auto random = PasswordCrypto::randomBytes(PasswordCrypto::SaltSize);
    if (!random)
        throw AppError(QStringLiteral("The password could not be hashed"));
    const QByteArray& salt = *random;
    return QStringList{HashScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(pbkdf2(password, salt, iterations).toBase64())}
        .join(u'$');
}

namespace {
// The last stored hash a password was found to match. A login checks the
// password at the dialog and again when it sets the employee up, and each
// check costs the whole key derivation: the second finds it here. The
// password itself is held for the session by the login anyway.
struct LastMatch {
    QString stored;
    QString password;
};
LastMatch lastMatch;
}

bool VerifyUserPasWrd(const QString& password, const QString& stored)
{
    if (!lastMatch.stored.isEmpty() && lastMatch.stored == stored && PasswordCrypto::samePassword(lastMatch.password, password))
        return true;
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != HashScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < MinIterations || iterations > PasswordCrypto::MaxIterations)
        return false;
    const QByteArray salt = PasswordCrypto::strictBase64(parts[2]).value_or(QByteArray());
    const QByteArray hash = PasswordCrypto::strictBase64(parts[3]).value_or(QByteArray());
    if (salt.size() < 8 || hash.size() != HashSize)
        return false;
    const QByteArray computed = pbkdf2(password, salt, iterations);
    if (CRYPTO_memcmp(computed.constData(), hash.constData(), HashSize) != 0)
        return false;
    lastMatch = {stored, password};
    return true;
}
