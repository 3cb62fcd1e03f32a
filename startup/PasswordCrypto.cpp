#include "startup/PasswordCrypto.h"

#include <QString>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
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

bool PasswordCrypto::samePassword(const QString& a, const QString& b)
{
    const auto digest = [](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        QByteArray out(SHA256_DIGEST_LENGTH, '\0');
        SHA256(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
               reinterpret_cast<unsigned char*>(out.data()));
        return out;
    };
    return CRYPTO_memcmp(digest(a).constData(), digest(b).constData(), SHA256_DIGEST_LENGTH) == 0;
}
