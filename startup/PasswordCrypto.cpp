#include "startup/PasswordCrypto.h"

#include <QString>
#include <openssl/evp.h>
#include <openssl/rand.h>

std::optional<QByteArray> PasswordCrypto::pbkdf2Sha256(const QString& password, const QByteArray& salt,
                                                       int iterations, int size)
{
    const QByteArray pass = password.toUtf8();
    QByteArray out(size, '\0');
    if (PKCS5_PBKDF2_HMAC(pass.constData(), pass.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                          salt.size(), iterations, EVP_sha256(), size,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> PasswordCrypto::randomBytes(int size)
{
    QByteArray out(size, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), size) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> PasswordCrypto::strictBase64(const QString& text)
{
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}
