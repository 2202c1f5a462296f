#pragma once
// The updater's settings, in their own section "Updater" of Settings.ini:
//   Host       the update server (default: the maker's, from the version record)
//   Port       its port (default 88)
//   PublicKey  the release-signing public key, base64 (default: the maker's)
//   MaxPackageMiB         the largest package accepted, in MiB (default 512)
//   DescriptionTimeLimit  seconds the description, and the signature, may take to
//                         arrive in full (default 60; fractions allowed)
//   PackageTimeLimit      seconds the package may take (default 3600)
// A value that is not a positive number counts as missing: the bounds cannot be
// switched off, since the update server's answers are not to be trusted with our
// memory and time.

#include <QString>
#include <QUrl>

namespace UpdaterSettings {

constexpr const char* Section = "Updater";
constexpr int DefaultPort = 88;
// Used when the program carries no version record to take the maker's site from.
constexpr const char* FallbackHost = "www.corvane.example";
constexpr const char* DescriptionPath = "/files/XML/Corvane.xml";

// A signature is the 64 bytes of an Ed25519 signature and nothing else; the
// description is a few lines of text.
constexpr qint64 SignatureBytes = 64;
constexpr qint64 DescriptionMaxBytes = 64 * 1024;
constexpr qint64 DefaultMaxPackageMiB = 512;
constexpr double DefaultDescriptionTimeLimit = 60;
constexpr double DefaultPackageTimeLimit = 3600;

QString Host();
int Port();
QString PublicKey();
qint64 PackageMaxBytes();
// In milliseconds.
int DescriptionTimeLimitMs();
int PackageTimeLimitMs();

// "http://" + host + ":" + port + "/files/XML/Corvane.xml"
QUrl DescriptionUrl();

} // namespace UpdaterSettings
