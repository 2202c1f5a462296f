#pragma once
// The registry of class identifiers, kept in one text file of the user's
// configuration folder ($XDG_CONFIG_HOME/Corvane/registry.ini, ~/.config when the
// variable is unset).
//
// Keys are paths below a hive, written with backslashes
// ("HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32") and matched without regard to
// letter case; each key holds named text values, the unnamed default value being
// the name "". In the file every key is a section "[path]" and every value a line
// "name=value", the default value written as "@=value":
//
//   [HKEY_CLASSES_ROOT\CLSID\{2344818F-DE19-45E6-9479-11C28C445CC0}\InprocServer32]
//   @=/opt/corvane/CorvanesSearchBar.so
//   ThreadingModel=Apartment
//
// Every call reads the file afresh; every change rewrites it whole under a lock
// file and replaces it in one step, so registrations by two processes do not lose
// each other's keys and a crash leaves the old file or the new one.
//
// The file lies in the user's own folder, but anything may be there: only a
// regular file of at most kFileLimit bytes is read. Anything else (a named pipe, a
// device or a link to one, a larger file) reads as an empty registry without
// waiting on it, and a change refuses to replace it.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace com {

namespace Registry {

inline const QString ClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT");
inline const QString CurrentUser = QStringLiteral("HKEY_CURRENT_USER");

// The largest registry file read, in bytes: many times what every server on a
// machine registers.
constexpr qint64 kFileLimit = 16 * 1024 * 1024;

// The registry file in use.
QString filePath();

// The registry as it is at one moment, read and indexed once, for a caller that
// looks up many keys (each call below reads the whole file anew).
class Snapshot
{
public:
    static Snapshot read();

    std::optional<QString> value(const QString& key, const QString& name = QString()) const;
    bool keyExists(const QString& key) const;
    QStringList subKeys(const QString& key) const;
    QStringList valueNames(const QString& key) const;

    struct Data;

private:
    explicit Snapshot(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> m_data;
};

// Value name of a key in a value (""); nothing when the key or the value is missing.
std::optional<QString> value(const QString& key, const QString& name = QString());
bool keyExists(const QString& key);
// The names of the keys directly below key, in the order they were created.
QStringList subKeys(const QString& key);
// Names of the values of key.
QStringList valueNames(const QString& key);

// Creates key (and every key above it up to the hive) and sets the value. False
// when the file cannot be written.
bool setValue(const QString& key, const QString& name, const QString& data);
// Creates the key without values.
bool createKey(const QString& key);
// Removes key with every key below it. Removing a missing key succeeds.
bool deleteKey(const QString& key);
// Removes one value; a missing one is no failure.
bool deleteValue(const QString& key, const QString& name);

} // namespace Registry

} // namespace com
