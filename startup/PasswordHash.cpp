#include "startup/PasswordHash.h"

#include "platform/core/AppError.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int SaltSize = 16;
constexpr int HashSize = 32;
// Bounds of a stored iteration count we accept: a tampered count must not
// make a login take minutes.
constexpr int MinIterations = 1000;
constexpr int MaxIterations = 10000000;

QByteArray pbkdf2(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray pass = password.toUtf8();
    QByteArray out(HashSize, '\0');
    if (PKCS5_PBKDF2_HMAC(pass.constData(), pass.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                          salt.size(), iterations, EVP_sha256(), out.size(),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw AppError(QStringLiteral("The password could not be hashed"));
    return out;
}

QByteArray strictBase64(const QString& text)
{
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}
}

QString HashUserPasWrd(const QString& password, int iterations)
{
    QByteArray salt(SaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1)
        throw AppError(QStringLiteral("The password could not be hashed"));
    return QStringList{Scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(pbkdf2(password, salt, iterations).toBase64())}
        .join(u'$');
}

bool VerifyUserPasWrd(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < MinIterations || iterations > MaxIterations)
        return false;
    const QByteArray salt = strictBase64(parts[2]);
    const QByteArray hash = strictBase64(parts[3]);
    if (salt.size() < 8 || hash.size() != HashSize)
        return false;
    const QByteArray computed = pbkdf2(password, salt, iterations);
    return CRYPTO_memcmp(computed.constData(), hash.constData(), HashSize) == 0;
}
