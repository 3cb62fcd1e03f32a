#pragma once

#include <QString>

// The enciphered administrator password of the settings store
// ("APPLICATION"/"EncrebtedAdminPasWrd") and the codec password its key
// comes from.
//
// Stored form, one line of ASCII text:
//   "aes128cbc$<iterations>$<salt-base64>$<iv-base64>$<ciphertext-base64>"
// The key is 16 bytes of PBKDF2-HMAC-SHA256 over the codec password with
// the 16-byte random salt and the iteration count written in the value; the
// cipher is AES-128 in CBC mode with PKCS#7 padding and a 16-byte random IV
// (OpenSSL EVP). A new salt and IV are drawn for every encipher, so the same
// password never gives the same text twice.
//
// The codec password is an installation setting: "APPLICATION"/"CodecPasWrd"
// of the settings store when set there, else the value of the same key in
// the installation file BinFolder + "Installation.ini" that ships with the
// program. Neither present raises AppError. While it is still the password
// every installation shipped with, the key is derived from the
// installation's own secret instead: 32 random bytes (OpenSSL), Base64, in
// the owner-only file "codec.key" beside the settings store, made at its
// first use. So the settings file alone does not give the password away.

// Raises AppError when the cipher library fails.
QString EncipherAdminPasWrd(const QString& plain, const QString& codecPassword);
// Raises AppError "The stored administrator password could not be
// deciphered" for a value of another form, a damaged value or a value
// enciphered under another codec password.
QString DecipherAdminPasWrd(const QString& stored, const QString& codecPassword);
// The installation's codec password (see above); AppError when the secret
// cannot be read or made (naming its file and the reason).
QString CodecPassword();
// The file of the installation's secret.
QString CodecSecretPath();

// The stored administrator password deciphered with CodecPassword(). A value
// still enciphered under the shipped codec password (stored before the
// installation had its secret) is deciphered with that and enciphered anew:
// reenciphered is then the value to store in its place, else empty.
struct StoredAdminPasWrd {
    QString password;
    QString reenciphered;
};
StoredAdminPasWrd DecipherStoredAdminPasWrd(const QString& stored);

// The mail passwords of the company, the branches and the employees are
// kept enciphered in the book (MAIL_PASSWORDS), as the administrator
// password is, under the installation's codec password (CodecPassword).
// Every writer and reader goes through this pair. Workstations that share a
// book share that codec password ("CodecPasWrd" of their Installation.ini):
// one that cannot decipher a value is refused with the codec's error.
QString EncipherMailPasWrd(const QString& plain);
// An empty value stays empty.
QString DecipherMailPasWrd(const QString& stored);
