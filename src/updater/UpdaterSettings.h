#pragma once
// The updater's settings, in their own section "Updater" of Settings.ini:
//   Host       the update server (default: the maker's, from the version record)
//   Port       its port (default 88)
//   PublicKey  the release-signing public key, base64 (default: the maker's)

#include <QString>
#include <QUrl>

namespace UpdaterSettings {

constexpr const char* Section = "Updater";
constexpr int DefaultPort = 88;
// Used when the program carries no version record to take the maker's site from.
constexpr const char* FallbackHost = "www.corvane.example";
constexpr const char* DescriptionPath = "/files/XML/Corvane.xml";

QString Host();
int Port();
QString PublicKey();

// "http://" + host + ":" + port + "/files/XML/Corvane.xml"
QUrl DescriptionUrl();

} // namespace UpdaterSettings
