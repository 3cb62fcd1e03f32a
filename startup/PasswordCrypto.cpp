// The SHA-256 block functions are deprecated as a public interface in
// OpenSSL 3 but kept: the key derivation below needs a digest state it can
// copy, which the generic interface gives only at several times the cost.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "startup/PasswordCrypto.h"

#include <QString>
#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {
constexpr int BlockSize = SHA256_CBLOCK;
constexpr int DigestSize = SHA256_DIGEST_LENGTH;
using Digest = std::array<unsigned char, DigestSize>;

// HMAC-SHA-256 of one key, its inner and outer digest states taken once
// after the padded key: a message then costs the digest of the message and
// of one more block.
class HmacSha256 {
public:
    explicit HmacSha256(const QByteArray& key)
    {
        std::array<unsigned char, BlockSize> block{};
        if (key.size() > BlockSize)
            SHA256(reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size()), block.data());
        else
            std::memcpy(block.data(), key.constData(), size_t(key.size()));
        std::array<unsigned char, BlockSize> pad;
        for (int i = 0; i < BlockSize; ++i)
            pad[size_t(i)] = block[size_t(i)] ^ 0x36;
        SHA256_Init(&m_inner);
        SHA256_Update(&m_inner, pad.data(), pad.size());
        for (int i = 0; i < BlockSize; ++i)
            pad[size_t(i)] = block[size_t(i)] ^ 0x5c;
        SHA256_Init(&m_outer);
        SHA256_Update(&m_outer, pad.data(), pad.size());
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(pad.data(), pad.size());
    }
    ~HmacSha256()
    {
        OPENSSL_cleanse(&m_inner, sizeof m_inner);
        OPENSSL_cleanse(&m_outer, sizeof m_outer);
    }
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    // The MAC of the message's two parts, written to out.
    void mac(const unsigned char* first, size_t firstSize, const unsigned char* second, size_t secondSize, Digest& out) const
    {
        SHA256_CTX context = m_inner;
        SHA256_Update(&context, first, firstSize);
        if (secondSize > 0)
            SHA256_Update(&context, second, secondSize);
        SHA256_Final(out.data(), &context);
        context = m_outer;
        SHA256_Update(&context, out.data(), out.size());
        SHA256_Final(out.data(), &context);
        OPENSSL_cleanse(&context, sizeof context);
    }

private:
    SHA256_CTX m_inner;
    SHA256_CTX m_outer;
};
}

// PBKDF2 as RFC 8018 gives it: block i of the key is U1 ^ U2 ^ ... ^ Uc, with
// U1 = HMAC(password, salt || i as 4 big-endian bytes), Uj = HMAC(password, Uj-1).
std::optional<QByteArray> PasswordCrypto::pbkdf2Sha256(const QString& password, const QByteArray& salt,
                                                       int iterations, int size)
{
    if (iterations < 1 || size < 1)
        return std::nullopt;
    QByteArray pass = password.toUtf8();
    const HmacSha256 hmac(pass);
    OPENSSL_cleanse(pass.data(), size_t(pass.size()));
    QByteArray out(size, '\0');
    Digest u{};
    Digest block{};
    for (quint32 index = 1; int(index - 1) * DigestSize < size; ++index) {
        const unsigned char counter[4] = {static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
                                          static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
        hmac.mac(reinterpret_cast<const unsigned char*>(salt.constData()), size_t(salt.size()), counter, sizeof counter, u);
        block = u;
        for (int round = 1; round < iterations; ++round) {
            hmac.mac(u.data(), u.size(), nullptr, 0, u);
            for (int i = 0; i < DigestSize; ++i)
                block[size_t(i)] ^= u[size_t(i)];
        }
        const int offset = int(index - 1) * DigestSize;
        std::memcpy(out.data() + offset, block.data(), size_t(std::min(DigestSize, size - offset)));
    }
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(block.data(), block.size());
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
