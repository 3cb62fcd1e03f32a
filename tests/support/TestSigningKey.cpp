/*
 * Holds a throwaway Ed25519 key pair, made by OpenSSL on construction, and signs test data with
 * it.
 */
#include "tests/support/TestSigningKey.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

struct TestSigningKey::Key {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free};
};

TestSigningKey::TestSigningKey() : m_key(std::make_unique<Key>()) {}

// Defaulted here because unique_ptr can delete Key only where its definition is known.
TestSigningKey::~TestSigningKey() = default;

QString TestSigningKey::publicHalf() const
{
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_PUBKEY allocates the buffer itself; the bytes are copied before
    // OPENSSL_free releases it.
    const int size = i2d_PUBKEY(m_key->pkey.get(), &der);
    const QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray TestSigningKey::sign(const QByteArray& data) const
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t size = 0;
    // No digest is named, since Ed25519 does its own hashing and signs in one call.
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key->pkey.get());
    // A null output only asks for the signature's size; the second call writes it.
    EVP_DigestSign(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    QByteArray signature(qsizetype(size), '\0');
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    return signature;
}
