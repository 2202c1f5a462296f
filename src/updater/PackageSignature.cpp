#include "updater/PackageSignature.h"

#include <QFile>

#include <sodium.h>

namespace PackageSignature {

// The secret half of this key is kept off every machine that builds the suite.
const char* const DefaultPublicKey = "EP82BWrIPc4lKumNJyrDkSgCFF8VIPlnXTmGXl7sX1E=";

namespace {

bool decodeBase64(const QByteArray& text, qsizetype size, QByteArray* out)
{
    const QByteArray trimmed = text.trimmed();
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return false;
    *out = decoded.decoded;
    return true;
}

} // namespace

bool ParsePublicKey(const QString& text, QByteArray* key)
{
    return decodeBase64(text.toLatin1(), crypto_sign_PUBLICKEYBYTES, key);
}

bool ParseSignature(const QByteArray& bytes, QByteArray* signature)
{
    if (bytes.size() == crypto_sign_BYTES) {
        *signature = bytes;
        return true;
    }
    return decodeBase64(bytes, crypto_sign_BYTES, signature);
}

Result Verify(const QString& packagePath, const QByteArray& signatureBytes, const QString& publicKey)
{
    if (sodium_init() < 0)
        return Result::Unreadable;
    QByteArray key;
    if (!ParsePublicKey(publicKey, &key))
        return Result::BadKey;
    if (signatureBytes.isEmpty())
        return Result::Missing;
    QByteArray signature;
    if (!ParseSignature(signatureBytes, &signature))
        return Result::Malformed;

    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return Result::Unreadable;
    // Plain Ed25519 over the whole file, as common signing tools make it; the file is
    // mapped rather than read so a large package costs no extra memory.
    const qint64 size = file.size();
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    QByteArray copy;
    if (size > 0 && !bytes) {
        copy = file.readAll();
        if (copy.size() != size)
            return Result::Unreadable;
        bytes = reinterpret_cast<const uchar*>(copy.constData());
    }
    static const uchar empty = 0;
    const bool valid = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                                   bytes ? bytes : &empty, quint64(size),
                                                   reinterpret_cast<const unsigned char*>(key.constData()))
                       == 0;
    return valid ? Result::Valid : Result::Mismatch;
}

} // namespace PackageSignature
