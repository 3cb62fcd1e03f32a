#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// A signing key made for a test (Ed25519); the program gets its public half
// only, as the update key of its installation.
class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    // DER SubjectPublicKeyInfo in Base64.
    QString publicHalf() const;
    QByteArray sign(const QByteArray& data) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};
