/*
 * Enciphers passwords into one line of text and back, and finds the codec password behind the key.
 * CodecPassword takes the configured setting or, while that is still the shipped one, the secret
 * file, which it creates when absent. The administrator pair does the cipher work with whatever
 * codec password it is given; the mail pair and DecipherStoredAdminPasWrd call it with
 * CodecPassword's result. Nothing is cached, so settings and secret are read again on each use.
 * Failures surface as AppError.
 */
#include "startup/PasswordCodec.h"

#include "foundation/ApplicData.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "startup/PasswordCrypto.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

namespace {
// Written as the first part of each value and required when deciphering; changing it makes values
// already stored unreadable.
const QString CodecScheme = QStringLiteral("aes128cbc");
constexpr int KeySize = 16;
constexpr int IvSize = 16;
// Applies to new values only. Deciphering takes the count from the value itself, so this can
// change without losing old ones, as long as it stays within MaxIterations.
constexpr int KeyIterations = 100000;

const QString CodecSection = QStringLiteral("APPLICATION");
const QString CodecKey = QStringLiteral("CodecPasWrd");
// The codec password every installation shipped with. Only compared with:
// while the setting still holds it, the installation's own secret is used.
const QString ShippedCodecPasWrd = QStringLiteral("Tebo Rin");
constexpr int SecretSize = 32;

// Lets the unique_ptr free the context on every return path of runCipher, the early failures
// included.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

AppError decipherError()
{
    return AppError(QStringLiteral("The stored administrator password could not be deciphered"));
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

QByteArray randomBytes(int size)
{
    const auto random = PasswordCrypto::randomBytes(size);
    if (!random)
        throw AppError(QStringLiteral("The random source failed"));
    return *random;
}

QByteArray deriveKey(const QString& codecPassword, const QByteArray& salt, int iterations)
{
    const auto key = PasswordCrypto::pbkdf2Sha256(codecPassword, salt, iterations, KeySize);
    if (!key)
        throw AppError(QStringLiteral("The cipher key could not be derived"));
    return *key;
}

// encrypt true enciphers, false deciphers; false when the library refuses
// (for deciphering: a wrong key or damaged text, seen as bad padding).
bool runCipher(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& in, QByteArray& out)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    // The key and IV are passed as bare pointers and the cipher reads 16 bytes from each, so
    // callers must supply exactly that: deriveKey returns KeySize bytes, and DecipherAdminPasWrd
    // checks the IV's size.
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0) != 1)
        return false;
    // Padding makes the output longer than the input: 10 bytes become 16, and a full 16 become 32.
    // The spare room covers this, and the final resize cuts out to what was written.
    out.resize(in.size() + EVP_MAX_BLOCK_LENGTH);
    int written = 0;
    int last = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    // The final call writes behind the bytes of the update and, when deciphering, checks the
    // padding. After a false return out holds no usable result.
    if (EVP_CipherUpdate(context.get(), target, &written, bytes(in), in.size()) != 1
        || EVP_CipherFinal_ex(context.get(), target + written, &last) != 1)
        return false;
    out.resize(written + last);
    return true;
}

QByteArray strictBase64(const QString& text)
{
    const auto result = PasswordCrypto::strictBase64(text);
    if (!result)
        throw decipherError();
    return *result;
}
}

QString EncipherAdminPasWrd(const QString& plain, const QString& codecPassword)
{
    const QByteArray salt = randomBytes(PasswordCrypto::SaltSize);
    const QByteArray iv = randomBytes(IvSize);
    QByteArray cipherText;
    if (!runCipher(true, deriveKey(codecPassword, salt, KeyIterations), iv, plain.toUtf8(), cipherText))
        throw AppError(QStringLiteral("The administrator password could not be enciphered"));
    // "$" occurs in neither the scheme, the number nor Base64 text, so splitting on it gives back
    // exactly these five parts.
    return QStringList{CodecScheme, QString::number(KeyIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(iv.toBase64()), QString::fromLatin1(cipherText.toBase64())}
        .join(u'$');
}

QString DecipherAdminPasWrd(const QString& stored, const QString& codecPassword)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 5 || parts[0] != CodecScheme)
        throw decipherError();
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Checked before the key is derived, because the work grows with this count.
    if (!ok || iterations < 1 || iterations > PasswordCrypto::MaxIterations)
        throw decipherError();
    const QByteArray salt = strictBase64(parts[2]);
    const QByteArray iv = strictBase64(parts[3]);
    const QByteArray cipherText = strictBase64(parts[4]);
    // Padding gives even an empty password one 16-byte block, so genuine cipher text is never
    // empty and is a multiple of 16. The salt may have any length but zero.
    if (salt.isEmpty() || iv.size() != IvSize || cipherText.isEmpty() || cipherText.size() % 16 != 0)
        throw decipherError();
    QByteArray plain;
    if (!runCipher(false, deriveKey(codecPassword, salt, iterations), iv, cipherText, plain))
        throw decipherError();
    // A wrong key passes the padding check now and then: the result must
    // still be text.
    const QString text = QString::fromUtf8(plain);
    // fromUtf8 puts replacement characters in place of invalid bytes, so encoding the text again
    // then differs from plain.
    if (text.toUtf8() != plain)
        throw decipherError();
    return text;
}

namespace {
QString configuredCodecPassword()
{
    auto& store = ApplicData::SettingsStore();
    // The test is for the key's presence, so a value in the settings store wins over
    // Installation.ini whatever it contains.
    if (store.keyExists(CodecSection, CodecKey))
        return store.readString(CodecSection, CodecKey);
    const QString installation = ApplicData::BinFolder() + QStringLiteral("Installation.ini");
    if (QFileInfo::exists(installation)) {
        IniFile file(installation);
        if (file.keyExists(CodecSection, CodecKey))
            return file.readString(CodecSection, CodecKey);
    }
    throw AppError(QStringLiteral("The installation setting CodecPasWrd was not found"));
}

AppError secretError(const QString& path, const QString& reason)
{
    return AppError(QStringLiteral("The codec secret \"%1\" cannot be used: %2").arg(path, reason));
}

QString readSecret(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw secretError(path, file.errorString());
    // The text itself serves as the codec password and is not decoded from Base64. Trimming drops
    // the newline that makeSecret writes.
    const QString secret = QString::fromLatin1(file.readAll()).trimmed();
    if (secret.size() < SecretSize)
        throw secretError(path, QStringLiteral("it is too short"));
    // The User flags are let through because Qt may report the current user's rights in them
    // beside the Owner ones. Rights for group or others lead to a reset to owner read and write.
    if (file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser))
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return secret;
}

// A new secret goes to a file of its own and is linked into place, so that
// two starts at once end up with the same one.
void makeSecret(const QString& path)
{
    // The process number keeps two programs starting together from writing the same draft.
    const QString draft = path + QStringLiteral(".new-") + QString::number(QCoreApplication::applicationPid());
    const int fd = ::open(QFile::encodeName(draft).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw secretError(path, QString::fromLocal8Bit(std::strerror(errno)));
    const QByteArray secret = randomBytes(SecretSize).toBase64() + '\n';
    // A short write counts as failure, and fsync comes before the link so that the final name does
    // not appear ahead of its contents.
    const bool written = ::write(fd, secret.constData(), size_t(secret.size())) == secret.size() && ::fsync(fd) == 0;
    // Saved at once, since close and unlink may overwrite errno.
    const int writeErrno = errno;
    ::close(fd);
    // link fails when the target exists, where a rename would replace it and lose a secret already
    // in use.
    const bool linked = written && ::link(QFile::encodeName(draft).constData(), QFile::encodeName(path).constData()) == 0;
    const int linkErrno = errno;
    ::unlink(QFile::encodeName(draft).constData());
    if (!written)
        throw secretError(path, QString::fromLocal8Bit(std::strerror(writeErrno)));
    // EEXIST means another start was first; its secret stands and this draft is simply dropped.
    if (!linked && linkErrno != EEXIST)
        throw secretError(path, QString::fromLocal8Bit(std::strerror(linkErrno)));
}
}

QString CodecSecretPath()
{
    return QFileInfo(ApplicData::SettingsStore().path()).path() + QStringLiteral("/codec.key");
}

QString CodecPassword()
{
    const QString configured = configuredCodecPassword();
    if (configured != ShippedCodecPasWrd)
        return configured;
    const QString path = CodecSecretPath();
    if (!QFileInfo::exists(path))
        makeSecret(path);
    // Read back from the file even just after makeSecret, so a start that lost the race gets the
    // winner's secret.
    return readSecret(path);
}

StoredAdminPasWrd DecipherStoredAdminPasWrd(const QString& stored)
{
    const QString codecPassword = CodecPassword();
    try {
        return {DecipherAdminPasWrd(stored, codecPassword), {}};
    } catch (const AppError&) {
        // Equal means the configured password was used directly, with no installation secret
        // involved, so the shipped one is not tried and the first error goes on.
        if (codecPassword == configuredCodecPassword())
            throw;
    }
    // Stored before this installation had its secret.
    const QString password = DecipherAdminPasWrd(stored, ShippedCodecPasWrd);
    // Nothing is stored here: the caller has to save the second value. If the shipped password
    // fails too, its AppError leaves the function instead.
    return {password, EncipherAdminPasWrd(password, codecPassword)};
}

QString EncipherMailPasWrd(const QString& plain)
{
    return EncipherAdminPasWrd(plain, CodecPassword());
}

// Unlike the administrator password, a mail password gets no second attempt under the shipped
// codec password.
QString DecipherMailPasWrd(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    try {
        return DecipherAdminPasWrd(stored, CodecPassword());
    } catch (const AppError&) {
        throw AppError(QStringLiteral("The stored mail password could not be deciphered: the workstations that share "
                                      "this book need one codec password (CodecPasWrd of Installation.ini)"));
    }
}
