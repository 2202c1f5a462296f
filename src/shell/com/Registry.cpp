#include "shell/com/Registry.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace com {

namespace {

struct Key {
    QString path;
    std::vector<std::pair<QString, QString>> values;
};

// The whole file in order: the order of keys and values survives a rewrite, so a
// person reading the file finds what they wrote where they wrote it.
using Tree = std::vector<Key>;

QString normalise(QString path)
{
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isBelow(const QString& path, const QString& key)
{
    return path.size() > key.size() && path.at(key.size()) == QLatin1Char('\\')
        && samePath(path.left(key.size()), key);
}

// Values are one line each: a line break inside a value is written as "\n" and a
// backslash as "\\", so that no value can start a section of its own.
QString escape(const QString& v)
{
    QString out;
    for (QChar c : v) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString unescape(const QString& v)
{
    QString out;
    for (int i = 0; i < v.size(); ++i) {
        if (v.at(i) == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            out += n == QLatin1Char('n') ? QLatin1Char('\n') : n == QLatin1Char('r') ? QLatin1Char('\r') : n;
        } else {
            out += v.at(i);
        }
    }
    return out;
}

// Reads the registry file whole when it is a regular file of at most kFileLimit
// bytes; anything else there is never waited on: the program reads this file
// before its window shows.
FileStatus readFile(const QString& path, QByteArray* bytes)
{
    return ReadRegularFile(QFile::encodeName(path), Registry::kFileLimit, bytes);
}

Tree parse(const QByteArray& bytes)
{
    Tree tree;
    const QString text = QString::fromUtf8(bytes);
    Key* current = nullptr;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            tree.push_back({normalise(line.mid(1, line.size() - 2).toString()), {}});
            current = &tree.back();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0)
            continue;
        QString name = line.left(eq).toString();
        if (name == QLatin1String("@"))
            name.clear();
        current->values.emplace_back(name, unescape(line.mid(eq + 1).toString()));
    }
    return tree;
}

// The file's keys; empty when it is missing or no file we read (see readFile).
Tree load(FileStatus* status = nullptr)
{
    QByteArray bytes;
    const FileStatus s = readFile(Registry::filePath(), &bytes);
    if (status)
        *status = s;
    return s == FileStatus::Ok ? parse(bytes) : Tree();
}

bool save(const Tree& tree)
{
    QString text;
    for (const Key& k : tree) {
        text += QLatin1Char('[') + k.path + QStringLiteral("]\n");
        for (const auto& [name, data] : k.values)
            text += (name.isEmpty() ? QStringLiteral("@") : name) + QLatin1Char('=') + escape(data)
                + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    QSaveFile f(Registry::filePath());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    return f.commit();
}

Key* find(Tree& tree, const QString& path)
{
    for (Key& k : tree)
        if (samePath(k.path, path))
            return &k;
    return nullptr;
}

Key& ensure(Tree& tree, const QString& path)
{
    // Every key above it exists as well, as in any registry.
    const int cut = path.lastIndexOf(QLatin1Char('\\'));
    if (cut > 0)
        ensure(tree, path.left(cut));
    if (Key* k = find(tree, path))
        return *k;
    tree.push_back({path, {}});
    return tree.back();
}

// Reads, changes and writes the file while holding its lock.
bool modify(const std::function<void(Tree&)>& change)
{
    const QString path = Registry::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000))
        return false;
    // Something that is no registry file of ours stays as it is.
    FileStatus status = FileStatus::Ok;
    Tree tree = load(&status);
    if (status == FileStatus::Unreadable)
        return false;
    change(tree);
    return save(tree);
}

} // namespace

// The keys in file order, found by path and by parent without a walk through the
// whole file: a file with thousands of keys is looked up key by key at start-up.
struct Registry::Snapshot::Data {
    Tree tree;
    QHash<QString, qsizetype> byPath;                  // case-folded path -> first key
    QHash<QString, std::vector<qsizetype>> byParent;   // case-folded parent -> keys, in order

    explicit Data(Tree t) : tree(std::move(t))
    {
        byPath.reserve(qsizetype(tree.size()));
        for (qsizetype i = 0; i < qsizetype(tree.size()); ++i) {
            const QString& path = tree[size_t(i)].path;
            const QString folded = path.toCaseFolded();
            if (!byPath.contains(folded))
                byPath.insert(folded, i);
            const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
            if (cut > 0)
                byParent[path.left(cut).toCaseFolded()].push_back(i);
        }
    }
    const Key* find(const QString& key) const
    {
        const auto it = byPath.constFind(normalise(key).toCaseFolded());
        return it == byPath.cend() ? nullptr : &tree[size_t(it.value())];
    }
};

namespace Registry {

Snapshot::Snapshot(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

Snapshot Snapshot::read()
{
    return Snapshot(std::make_shared<const Data>(load()));
}

std::optional<QString> Snapshot::value(const QString& key, const QString& name) const
{
    if (const Key* k = m_data->find(key))
        for (const auto& [n, data] : k->values)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return data;
    return std::nullopt;
}

bool Snapshot::keyExists(const QString& key) const
{
    return m_data->find(key) != nullptr;
}

QStringList Snapshot::subKeys(const QString& key) const
{
    const QString parent = normalise(key);
    QStringList names;
    const auto it = m_data->byParent.constFind(parent.toCaseFolded());
    if (it != m_data->byParent.cend())
        for (qsizetype i : it.value()) {
            const QString& path = m_data->tree[size_t(i)].path;
            names << path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
        }
    return names;
}

QStringList Snapshot::valueNames(const QString& key) const
{
    QStringList names;
    if (const Key* k = m_data->find(key))
        for (const auto& v : k->values)
            names << v.first;
    return names;
}


QString filePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Corvane/registry.ini");
}

std::optional<QString> value(const QString& key, const QString& name)
{
    return Snapshot::read().value(key, name);
}

bool keyExists(const QString& key)
{
    return Snapshot::read().keyExists(key);
}

QStringList subKeys(const QString& key)
{
    return Snapshot::read().subKeys(key);
}

QStringList valueNames(const QString& key)
{
    return Snapshot::read().valueNames(key);
}

bool setValue(const QString& key, const QString& name, const QString& data)
{
    const QString path = normalise(key);
    if (path.isEmpty())
        return false;
    return modify([&](Tree& tree) {
        Key& k = ensure(tree, path);
        for (auto& v : k.values)
            if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
                v.second = data;
                return;
            }
        k.values.emplace_back(name, data);
    });
}

bool createKey(const QString& key)
{
    const QString path = normalise(key);
    if (path.isEmpty())
        return false;
    return modify([&](Tree& tree) { ensure(tree, path); });
}

bool deleteKey(const QString& key)
{
    const QString path = normalise(key);
    if (path.isEmpty())
        return false;
    return modify([&](Tree& tree) {
        std::erase_if(tree, [&](const Key& k) { return samePath(k.path, path) || isBelow(k.path, path); });
    });
}

bool deleteValue(const QString& key, const QString& name)
{
    const QString path = normalise(key);
    return modify([&](Tree& tree) {
        if (Key* k = find(tree, path))
            std::erase_if(k->values, [&](const auto& v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; });
    });
}

} // namespace Registry

} // namespace com
