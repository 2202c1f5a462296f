#include "controls/CommonDialog.h"

#include <QDir>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

const QChar kNul(u'\0');

QString withoutNuls(QString s)
{
    return s.remove(kNul);
}

struct NameFilter {
    QString qtFilter;     // "Description (*.a *.b)", as QFileDialog takes it
    QStringList patterns; // "*.a", "*.b"
};

// Turns the stored pairs into Qt's name filters. A description that already shows
// its patterns in parentheses ("URL Profiles (*.cvp)") loses them, because Qt reads
// the patterns from the last parentheses and would otherwise show them twice.
QList<NameFilter> nameFilters(const QString& filter)
{
    QList<NameFilter> result;
    const QStringList parts = filter.split(kNul);
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        if (description.isEmpty() && parts.at(i + 1).isEmpty())
            continue; // the terminating NULs
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'))) {
            const QString t = p.trimmed();
            if (!t.isEmpty())
                patterns << t;
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        const int open = description.lastIndexOf(QLatin1Char('('));
        if (description.endsWith(QLatin1Char(')')) && open >= 0) {
            const QString inside = description.mid(open + 1, description.size() - open - 2);
            if (inside.contains(QLatin1Char('*')) || inside.contains(QLatin1Char('?')))
                description = description.left(open).trimmed();
        }
        result << NameFilter{description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                                 + QLatin1Char(')'),
                             patterns};
    }
    return result;
}

// The extension a typed name without one receives. As on the desktop the platform
// follows, the shown filter's own extension wins when it names exactly one
// ("*.cvp" gives "cvp"), so a profile typed without an extension still lands as a
// profile; otherwise the instance's default extension applies. No default
// extension means nothing is added.
QString suffixFor(const QString& defaultExt, const NameFilter* shown)
{
    if (defaultExt.isEmpty())
        return QString();
    if (shown && shown->patterns.size() == 1) {
        const QString& p = shown->patterns.first();
        if (p.startsWith(QStringLiteral("*."))) {
            const QString ext = p.mid(2);
            static const QString wild = QStringLiteral("*?[].");
            bool plain = !ext.isEmpty();
            for (const QChar c : ext)
                plain = plain && !wild.contains(c);
            if (plain)
                return ext;
        }
    }
    return defaultExt;
}

} // namespace

CommonDialog::CommonDialog() = default;

QString CommonDialog::FileName()
{
    const QString name = withoutNuls(m_fileName);
    m_fileName.clear();
    return name;
}

void CommonDialog::setFileName(const QString& sFileName)
{
    // A new name replaces the old one whole: a shorter name never picks up the tail of
    // a longer one set before.
    m_fileName = sFileName;
}

QString CommonDialog::Filter() const
{
    QString f = m_filter;
    while (f.endsWith(kNul))
        f.chop(1);
    f.replace(kNul, QLatin1Char('|'));
    return f;
}

void CommonDialog::setFilter(const QString& sFilter)
{
    m_filter = sFilter;
    m_filter.replace(QLatin1Char('|'), kNul);
    m_filter += kNul;
    m_filter += kNul;
}

QString CommonDialog::FileTitle() const { return m_fileTitle; }
void CommonDialog::setFileTitle(const QString& sFileTitle) { m_fileTitle = sFileTitle; }

QString CommonDialog::DialogTitle() const { return withoutNuls(m_dialogTitle); }
void CommonDialog::setDialogTitle(const QString& sDialogTitle) { m_dialogTitle = sDialogTitle; }

QString CommonDialog::InitDir() const { return withoutNuls(m_initDir); }
void CommonDialog::setInitDir(const QString& sInitDir) { m_initDir = sInitDir + kNul; }

QString CommonDialog::DefaultExt() const { return m_defaultExt; }

void CommonDialog::setDefaultExt(const QString& sDefaultExt)
{
    m_defaultExt = sDefaultExt;
    m_defaultExt.remove(QLatin1Char('.'));
}

int CommonDialog::ShowOpen(QWidget* OwnerForm, int FilterIndex)
{
    return show(OwnerForm, FilterIndex, false);
}

int CommonDialog::ShowSave(QWidget* OwnerForm, int FilterIndex)
{
    return show(OwnerForm, FilterIndex, true);
}

int CommonDialog::show(QWidget* owner, int filterIndex, bool save)
{
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open wants an existing file; save asks before replacing one (Qt's default).
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString title = DialogTitle();
    if (!title.isEmpty())
        dialog.setWindowTitle(title);

    const QString initDir = InitDir();
    if (!initDir.isEmpty() && QFileInfo(initDir).isDir())
        dialog.setDirectory(initDir);

    const QList<NameFilter> filters = nameFilters(m_filter);
    QStringList qtFilters;
    for (const NameFilter& f : filters)
        qtFilters << f.qtFilter;
    const NameFilter* shown = nullptr;
    if (!qtFilters.isEmpty()) {
        dialog.setNameFilters(qtFilters);
        const int index = (filterIndex >= 1 && filterIndex <= filters.size()) ? filterIndex - 1 : 0;
        dialog.selectNameFilter(qtFilters.at(index));
        shown = &filters.at(index);
    }
    dialog.setDefaultSuffix(suffixFor(m_defaultExt, shown));
    const QString defaultExt = m_defaultExt;
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters, qtFilters, defaultExt](const QString& chosen) {
                         const int i = qtFilters.indexOf(chosen);
                         dialog.setDefaultSuffix(suffixFor(defaultExt, i >= 0 ? &filters.at(i) : nullptr));
                     });

    const QString preset = withoutNuls(m_fileName);
    if (!preset.isEmpty())
        dialog.selectFile(preset);

    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return 0;
    m_fileName = QDir::toNativeSeparators(chosen.first());
    m_fileTitle = QFileInfo(chosen.first()).fileName();
    return 1;
}

QString CommonDialog::GetFolderName(const QString& DialogTitle)
{
    // Over the window the user works in: without a parent Qt centres a dialog on
    // whichever screen the mouse is on.
    QFileDialog dialog(QApplication::activeWindow(), DialogTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(QDir::homePath());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return QString();
    const QFileInfo info(chosen.first());
    // Only real folders count; anything else gives the empty text.
    return info.isDir() ? QDir::toNativeSeparators(info.absoluteFilePath()) : QString();
}
