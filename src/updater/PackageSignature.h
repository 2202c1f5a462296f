#pragma once
// The authenticity check of a downloaded release package: a detached Ed25519
// signature (plain Ed25519, not the pre-hashed variant) over the whole file, checked with libsodium against the maker's public
// key before the package may run.

#include <QByteArray>
#include <QString>

namespace PackageSignature {

// The maker's release-signing public key (Ed25519, base64), used unless the
// "PublicKey" setting of the updater names another.
extern const char* const DefaultPublicKey;

enum class Result {
    Valid,       // signed by the key's owner, byte for byte
    Missing,     // no signature at all
    Malformed,   // something that is not a signature
    Mismatch,    // a signature, but not of this file by this key
    BadKey,      // the public key is not a key
    Unreadable,  // the package file cannot be read
};

// A public key is 32 bytes written in base64 (surrounding blanks ignored).
bool ParsePublicKey(const QString& text, QByteArray* key);

// A signature is its 64 bytes as they are, or written in base64.
bool ParseSignature(const QByteArray& bytes, QByteArray* signature);

// Checks the file at packagePath against the detached signature bytes.
Result Verify(const QString& packagePath, const QByteArray& signatureBytes, const QString& publicKey);

} // namespace PackageSignature
