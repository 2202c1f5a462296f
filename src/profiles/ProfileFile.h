#pragma once
// The URL profile file (".cvp"): a list of web addresses that reopens as a set of
// browser windows. The main program and the profile editor read and write it here.
//
// On disk, CR LF lines and nothing else:
//   [Profile_URLS]
//   URL1=<address>
//   ...
//   URLn=<address>
//   [URL_Count]
//   Count=<n>
//
// Reading follows ReadINI's rules (names match without regard to case, the first
// matching section and key count, values lose surrounding blanks and one pair of
// quotes, the count is cut at ReadINI's limit), with two differences that keep
// profiles usable: an address comes back whole however long it is, and the file is
// read once, whatever the count says, instead of once for every address.

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProfileFile
{
public:
    // Reads path once. A missing file, and anything but a regular file of at most
    // kIniFileLimit bytes (a named pipe, a device), reads as a count of 0.
    explicit ProfileFile(const QString& path);

    // False when "Count" holds a text that is no whole number in range (an empty
    // "Count=" among them); errorNumber() and errorDescription() then say why.
    bool countConverts() const { return m_errorNumber == 0; }
    // "Count" of section "URL_Count" as a whole number, 0 when the key or file is
    // missing. Meaningful only when countConverts().
    int count() const { return m_count; }
    int errorNumber() const { return m_errorNumber; }
    QString errorDescription() const { return m_errorDescription; }

    // The non-empty values of "URL1" up to "URL<count>" of section "Profile_URLS", in
    // that order, each whole. Keys above the count play no part.
    const QStringList& addresses() const { return m_addresses; }

    // Addresses written with an empty value ("URL2=") or left out, keeping the
    // numbering of the rest.
    enum class EmptyAddresses { Write, Skip };

    // The file's bytes for addresses: numbered from 1 in list order, "Count=" the
    // number of entries in the list.
    static QByteArray text(const QStringList& addresses, EmptyAddresses empty);

    // Writes the profile to a temporary file beside path and puts it in place only
    // once it is complete, so a failed write leaves an existing profile as it was.
    // A read-only profile is left alone. Returns false on any failure.
    static bool write(const QString& path, const QStringList& addresses, EmptyAddresses empty);

private:
    int m_count = 0;
    int m_errorNumber = 0;
    QString m_errorDescription;
    QStringList m_addresses;
};
