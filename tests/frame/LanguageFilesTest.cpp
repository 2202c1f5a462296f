// The shipped language files against the program itself.
//
// Every window of Corvane and its companions is opened with a recorder on the
// language lookups; what they ask for, together with the lookups written out in
// the sources (messages that only show when something goes wrong), is the list of
// texts a translator needs. The shipped English.ini must hold all of it with the
// design texts, and Deutsch.ini every key of English.ini.
//
// To write English.ini afresh after adding windows or texts, run
//   CORVANE_WRITE_LANGUAGE_FILE=1 build/tests/test_frame --gtest_filter='LanguageFilesTest.*'
// (with CORVANE_SOURCE_DIR set as ctest sets it): the file in data/AppData/Languages
// is rewritten from what the program asked for, and the other checks are skipped.
// New windows join by adding a few lines to openEveryWindow.

#include "FrameFixture.h"

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "core/modINI.h"
#include "core/InterfaceLanguage.h"
#include "core/modSpecialFunctions.h"
#include "controls/CommonDialog.h"
#include "dialogs/AuthenticationDialog.h"
#include "dialogs/CertificateErrorDialog.h"
#include "dialogs/PermissionPrompt.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmOpenURL.h"
#include "dialogs/frmProperties.h"
#include "dialogs/frmSplash.h"
#include "downloads/DownloadsWindow.h"
#include "engineeditor/frmAddSearchEngine.h"
#include "engineeditor/frmEngineListEditor.h"
#include "favorites/FavoritesBar.h"
#include "favorites/frmAddFavorite.h"
#include "favorites/frmOrganizeFavorites.h"
#include "frame/modMain.h"
#include "history/HistoryStore.h"
#include "history/frmHistory.h"
#include "options/frmInternetOptions.h"
#include "options/frmOptions.h"
#include "pagecommands/PageCommands.h"
#include "popup/frmBlockedURLs.h"
#include "platform/ShellFolders.h"
#include "profiles/editor/frmProfile.h"
#include "sourceview/frmSource.h"
#include "updater/frmUpdate.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <map>

namespace {

struct LangEntry {
    QString section;
    QString key;
    QString text;
};

// Entries in the order first asked for, one per section and key (the files match
// names without regard to case); a second, different default for the same key is
// kept apart, since one key can carry only one translation.
class LangList
{
public:
    void add(const QString& section, const QString& key, const QString& text)
    {
        const QString id = section.toLower() + QLatin1Char('\n') + key.toLower();
        const auto it = m_index.find(id);
        if (it == m_index.end()) {
            m_index.insert(id, m_entries.size());
            m_entries.push_back({section, key, text});
        } else if (m_entries[*it].text != text) {
            m_conflicts << QStringLiteral("[%1] %2: \"%3\" and \"%4\"").arg(section, key, m_entries[*it].text, text);
        }
    }
    const std::vector<LangEntry>& entries() const { return m_entries; }
    QStringList conflicts() const
    {
        QStringList c = m_conflicts;
        c.removeDuplicates();
        return c;
    }

    // The file: sections in the order first asked for, keys likewise.
    QByteArray iniText() const
    {
        QStringList sections;
        std::map<QString, QStringList> lines;
        for (const LangEntry& e : m_entries) {
            if (!lines.count(e.section.toLower()))
                sections << e.section;
            lines[e.section.toLower()] << e.key + QLatin1Char('=') + quoted(e.text);
        }
        QString out = QStringLiteral("; Corvane interface texts: the design texts. Written by the program's own\r\n"
                                     "; language file check (tests/frame/LanguageFilesTest.cpp); copy it to start a\r\n"
                                     "; translation. An ampersand marks the access key.\r\n");
        for (const QString& s : sections) {
            out += QLatin1Char('[') + s + QStringLiteral("]\r\n");
            for (const QString& l : lines[s.toLower()])
                out += l + QStringLiteral("\r\n");
        }
        return out.toUtf8();
    }

private:
    // Reading drops surrounding blanks and one pair of enclosing quotes: a text that
    // needs either is written inside quotes.
    static QString quoted(const QString& text)
    {
        const bool enclosed = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
        return text != text.trimmed() || enclosed ? QLatin1Char('"') + text + QLatin1Char('"') : text;
    }

    std::vector<LangEntry> m_entries;
    QHash<QString, size_t> m_index;
    QStringList m_conflicts;
};

QString sourceDir()
{
    // ctest sets it; run by hand, set it to the source tree.
    return qEnvironmentVariable("CORVANE_SOURCE_DIR");
}

QString shippedLanguages()
{
    return sourceDir() + QStringLiteral("/data/AppData/Languages");
}

// A C string literal's text: the escapes the sources use, UTF-8 bytes.
QString unescape(const QString& literal)
{
    QByteArray out;
    const QByteArray in = literal.toUtf8();
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] != '\\' || i + 1 == in.size()) {
            out += in[i];
            continue;
        }
        const char c = in[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 't')
            out += '\t';
        else if (c == 'x') {
            int j = i + 1;
            while (j < in.size() && j < i + 3 && isxdigit(static_cast<unsigned char>(in[j])))
                ++j;
            out += char(in.mid(i + 1, j - i - 1).toInt(nullptr, 16));
            i = j - 1;
        } else
            out += c;
    }
    return QString::fromUtf8(out);
}

// The lookups written out in full in the sources: section, key and default all
// literal. These include the messages no window shows until something fails.
void scanSources(LangList& list)
{
    // A text: one literal or several side by side, bare or in QStringLiteral. A
    // default built with + is left to the recorder.
    const QString lit = QStringLiteral(R"re(((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    const QString text = QStringLiteral(R"re((?:QStringLiteral\(\s*%1\)|%1))re").arg(lit);
    const QString name = QStringLiteral(R"re((?:QStringLiteral\(\s*"([^"]*)"\s*\)|"([^"]*)"))re");
    const QRegularExpression call(QStringLiteral(R"re(GetLangText\(\s*%1\s*,\s*%1\s*,\s*%2\s*\))re").arg(name, text));
    // A window that names its section once and looks its texts up through a small
    // helper: text("key", "default") or GetLangText(kSection, "key", "default").
    const QRegularExpression sectionConstant(QStringLiteral(
        R"re(\bk?(?:Lang)?Section\s*(?:=|\()\s*(?:QStringLiteral\("([^"]*)"\)|"([^"]*)"))re"));
    // Or a helper that passes its key on to a section written out in it:
    // GetLangText(QStringLiteral("frmMain"), QString::fromLatin1(key), ...).
    const QRegularExpression helperSection(
        QStringLiteral(R"re(GetLangText\(\s*QStringLiteral\("([^"]*)"\)\s*,\s*(?:QString::fromLatin1|QLatin1String)\(key\))re"));
    const QRegularExpression helperCall(
        QStringLiteral(R"re((?:\btext\(|GetLangText\(\s*k(?:Lang)?Section\s*,)\s*%1\s*,\s*%2\s*\))re").arg(name, text));
    // Parts of several windows that take their section from the window using them.
    const std::map<QString, QStringList> sharedParts = {
        {"favorites/FavoritesTree.cpp", {"frmAddFavorite", "frmOrganizeFavorites"}},
    };
    const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    // The texts of the capture groups from first on: the first that matched.
    const auto captured = [&](const QRegularExpressionMatch& m, int first, int count, bool literals) {
        for (int i = first; i < first + count; ++i) {
            if (m.capturedStart(i) < 0)
                continue;
            if (!literals)
                return m.captured(i);
            QString joined;
            for (auto p = piece.globalMatch(m.captured(i)); p.hasNext();)
                joined += unescape(p.next().captured(1));
            return joined;
        }
        return QString();
    };

    QDirIterator it(sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(source); m.hasNext();) {
            const auto match = m.next();
            list.add(captured(match, 1, 2, false), captured(match, 3, 2, false), captured(match, 5, 2, true));
        }
        QStringList sections;
        if (const auto m = sectionConstant.match(source); m.hasMatch())
            sections << captured(m, 1, 2, false);
        else if (const auto h = helperSection.match(source); h.hasMatch())
            sections << h.captured(1);
        // A part whose owner names the section: its texts belong to every owner.
        const auto owners = sharedParts.find(QDir(sourceDir() + QStringLiteral("/src")).relativeFilePath(path));
        if (owners != sharedParts.end())
            sections << owners->second;
        for (const QString& section : sections)
            for (auto m = helperCall.globalMatch(source); m.hasNext();) {
                const auto match = m.next();
                list.add(section, captured(match, 1, 2, false), captured(match, 3, 2, true));
            }
    }
}

// Every text a window shows: titles, captions, tool tips, menu items, tab names.
QStringList shownTexts(QWidget* window)
{
    QStringList texts;
    // The window menu of each browser window is the platform's own, in its language.
    QSet<QObject*> platformMenus;
    for (QMdiSubWindow* sub : window->findChildren<QMdiSubWindow*>())
        if (QMenu* menu = sub->systemMenu()) {
            platformMenus.insert(menu);
            for (QAction* a : menu->actions())
                platformMenus.insert(a);
        }
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    widgets.removeIf([&](QWidget* w) { return platformMenus.contains(w); });
    for (QWidget* w : widgets) {
        texts << w->windowTitle() << w->toolTip();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << b->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            texts << g->title();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            texts << e->placeholderText();
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        if (auto* m = qobject_cast<QMenu*>(w))
            texts << m->title() << m->menuAction()->text();
        if (auto* box = qobject_cast<QMessageBox*>(w))
            texts << box->text();
        for (QAction* a : w->actions())
            if (!platformMenus.contains(a))
                texts << a->text() << a->toolTip();
    }
    for (QAction* a : window->findChildren<QAction*>())
        if (!platformMenus.contains(a))
            texts << a->text() << a->toolTip();
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

class LanguageFilesTest : public FrameTest
{
protected:
    // The favourites live below XDG_DATA_HOME: a temporary one keeps the user's own
    // out of reach of the dialogs that make folders there.
    void SetUp() override
    {
        m_dataHome = qgetenv("XDG_DATA_HOME");
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        ASSERT_TRUE(m_favoritesHome.isValid());
        qputenv("XDG_DATA_HOME", m_favoritesHome.path().toUtf8());
        FrameTest::SetUp();
    }
    void TearDown() override
    {
        frmSource::CloseAll();
        SetLangTextRecorder(nullptr);
        frmOptions::SetMainProcedure(nullptr);
        CurrentLanguage = QStringLiteral("English");
        // Qt's catalogues and the default locale go back to English for the tests after.
        ApplyInterfaceLanguage();
        FrameTest::TearDown();
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    using Visit = std::function<void(const QString& name, QWidget* window)>;

    // Shows a modal question, visits it while it is open and closes it unanswered.
    template <typename Open>
    void visitModal(const QString& name, const Visit& visit, Open open)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, frame, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            poll.stop();
            seen = true;
            visit(name, box);
            if (auto* d = qobject_cast<QDialog*>(box))
                d->reject();
            else
                box->close();
        });
        poll.start();
        open();
        EXPECT_TRUE(seen) << name.toStdString();
    }

    template <typename W>
    void visitWindow(const QString& name, const Visit& visit, W* window)
    {
        window->show();
        QCoreApplication::processEvents();
        visit(name, window);
        delete window;
    }

    // Every window of the program and its companions, each visited while it shows.
    void openEveryWindow(const Visit& visit)
    {
        // The start-up applies the language to the frame, its favourites bar and its
        // search bar (showing the one hides the other).
        Main();
        frame->menu().mnuFavoritesShow->trigger();
        auto* favorites = qobject_cast<FavoritesBar*>(frame->FavoritesBar1());
        EXPECT_TRUE(favorites && waitFor([&] { return favorites->bAlreadyRan && !favorites->IsRefreshing(); }));
        visit(QStringLiteral("FavoritesBar"), frame->FavoritesBar1());
        frame->menu().mnuViewSearchBar->trigger();
        frame->NewBrowserWindow(QStringLiteral("about:blank"), WindowState::Maximized);
        EXPECT_TRUE(waitFor([&] { return frame->ActiveBrowser() != nullptr; }));
        if (frmBrowser* b = frame->ActiveBrowser())
            b->OpenFindBar();
        QCoreApplication::processEvents();
        visit(QStringLiteral("frmMain"), frame);
        // The page's own menu, which the engine makes: opened by a right click.
        if (frmBrowser* b = frame->ActiveBrowser()) {
            QWidget* page = b->brwWebBrowser()->focusProxy();
            EXPECT_TRUE(page && waitFor([&] { return b->brwWebBrowser()->url() == QUrl(QStringLiteral("about:blank")); }));
            QMenu* menu = nullptr;
            for (int attempt = 0; page && !menu && attempt < 5; ++attempt) {
                QTest::mouseClick(page, Qt::RightButton, {}, QPoint(40, 40));
                waitFor([&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu != nullptr;
                }, 2000);
            }
            EXPECT_TRUE(menu) << "no menu on a right click into the page";
            if (menu) {
                visit(QStringLiteral("PageMenu"), menu);
                menu->close();
            }
        }
        // The exit question as a person sees it, Qt's Yes and No with it; closed
        // unanswered, which answers No.
        {
            const MessageBox::Responder recorder = MessageBox::Answers::get();
            MessageBox::Answers::set({});
            visitModal(QStringLiteral("ExitQuestion"), visit, [&] {
                QCloseEvent close; // the close box, as the window system sends it
                QSpontaneKeyEvent::setSpontaneous(&close);
                QApplication::instance()->notify(frame->windowHandle(), &close);
            });
            MessageBox::Answers::set(recorder);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame && frame->isVisible());

        // Qt's own dialogs: the file dialogs and those of printing.
        visitModal(QStringLiteral("FileOpen"), visit, [&] {
            CommonDialog dialog;
            dialog.setFilter(QStringLiteral("URL Profiles (*.cvp)|*.cvp"));
            dialog.ShowOpen(frame, 1);
        });
        visitModal(QStringLiteral("FileSave"), visit, [&] {
            CommonDialog dialog;
            dialog.ShowSave(frame, 1);
        });
        PageCommands::setDialogHook([&](QDialog* dialog) {
            dialog->show();
            QCoreApplication::processEvents();
            visit(QStringLiteral("PageCommands"), dialog);
            dialog->hide();
            return int(QDialog::Rejected);
        });
        if (frmBrowser* b = frame->ActiveBrowser()) {
            PageCommands::Print(b->brwWebBrowser());
            PageCommands::SaveAs(b->brwWebBrowser());
        }
        PageCommands::PageSetup(frame);
        PageCommands::setDialogHook({});

        visitWindow(QStringLiteral("frmOptions"), visit, new frmOptions(frame));
        visitWindow(QStringLiteral("frmInternetOptions"), visit, new frmInternetOptions(frame, 0));
        visitWindow(QStringLiteral("frmOpenURL"), visit, new frmOpenURL(frame));
        visitWindow(QStringLiteral("frmAbout"), visit, new frmAbout(frame));
        visitWindow(QStringLiteral("frmSplash"), visit, new frmSplash(frame));
        visitWindow(QStringLiteral("frmBlockedURLs"), visit, new frmBlockedURLs(frame));
        PageProperties page;
        page.title = QStringLiteral("Page");
        page.address = QStringLiteral("https://example.test/");
        page.contentType = QStringLiteral("text/html");
        visitWindow(QStringLiteral("frmProperties"), visit, new frmProperties(page, frame));
        visitWindow(QStringLiteral("frmDownloads"), visit, new DownloadsWindow({}));
        // With a visit today and one yesterday, so both day names show.
        frame->History()->recordVisit(QStringLiteral("https://example.test/"));
        frame->History()->recordVisit(QStringLiteral("https://example.test/old"), QDateTime::currentDateTime().addDays(-1));
        visitWindow(QStringLiteral("frmHistory"), visit, new frmHistory(frame->History(), frame));
        visitWindow(QStringLiteral("frmAddFavorite"), visit,
                    new frmAddFavorite(frame, FavoritesFolder(), page.address, page.title));
        visitWindow(QStringLiteral("frmOrganizeFavorites"), visit, new frmOrganizeFavorites(frame, FavoritesFolder()));
        {
            QPointer<frmSource> source = frmSource::ShowSource(QStringLiteral("<html><body>Page</body></html>"));
            if (source) {
                visit(QStringLiteral("frmSource"), source);
                source->close();
            }
        }

        visitModal(QStringLiteral("frmAuthentication"), visit, [&] {
            AuthenticationDialog::ask(frame, {QStringLiteral("example.test"), QStringLiteral("Realm"), false});
        });
        visitModal(QStringLiteral("frmAuthentication-Proxy"), visit, [&] {
            AuthenticationDialog::ask(frame, {QStringLiteral("proxy.test"), QString(), true});
        });
        visitModal(QStringLiteral("frmCertificateError"), visit, [&] {
            CertificateErrorDialog::ask(frame, {QStringLiteral("example.test"), QString(), QStringLiteral("expired"), true});
        });
        visitModal(QStringLiteral("Permissions"), visit, [&] {
            PermissionPrompt::ask(frame, {QStringLiteral("https://example.test"), QStringLiteral("see your screen")});
        });
        {
            ScriptDialog::Request prompt;
            prompt.kind = ScriptDialog::Kind::Prompt;
            prompt.message = QStringLiteral("Name?");
            prompt.origin = QUrl(QStringLiteral("https://example.test/"));
            QPointer<QWidget> box = ScriptDialog::ask(frame, prompt, [](const ScriptDialog::Answer&) {});
            if (box) {
                visit(QStringLiteral("ScriptDialog"), box->window());
                box->close();
            }
        }

        // The companions.
        visitWindow(QStringLiteral("frmProfile"), visit, new frmProfile);
        {
            auto* editor = new frmEngineListEditor;
            // Its message after saving (into the temporary data folder).
            editor->SaveChanges();
            visitWindow(QStringLiteral("frmEngineListEditor"), visit, editor);
        }
        QTreeWidget engines;
        visitWindow(QStringLiteral("frmAddSearchEngine"), visit, new frmAddSearchEngine(&engines));
        visitWindow(QStringLiteral("frmUpdate"), visit, new frmUpdate);
        // The updater's status line names the transfer's result codes: each of the
        // published range, and one outside it.
        for (quint32 code = 0x800C0000; code <= 0x800C0300; ++code)
            frmUpdate::CompletionText(qint32(code));
    }

    // What the program asks for, with the design texts: no language file in use.
    LangList recordEverything()
    {
        LangList list;
        CurrentLanguage = QStringLiteral("No such language");
        WriteINI("Options", "Language", CurrentLanguage, SettingsFile);
        SetLangTextRecorder([&](const QString& s, const QString& k, const QString& d) { list.add(s, k, d); });
        openEveryWindow([](const QString&, QWidget*) {});
        SetLangTextRecorder(nullptr);
        scanSources(list);
        return list;
    }

private:
    QTemporaryDir m_favoritesHome;
    QByteArray m_dataHome;
    bool m_hadDataHome = false;
};

// A text with a line break cannot stand in a language file: such a lookup always
// shows its design text.
bool storable(const LangEntry& e)
{
    return !e.text.contains(QLatin1Char('\n')) && !e.text.contains(QLatin1Char('\r'));
}

TEST_F(LanguageFilesTest, ShippedFilesHoldEveryTextTheProgramAsksFor)
{
    LangList list = recordEverything();
    ASSERT_GT(list.entries().size(), 200u);
    EXPECT_TRUE(list.conflicts().isEmpty()) << "one key, several design texts:\n"
                                            << list.conflicts().join('\n').toStdString();
    // Texts no language file can carry.
    QStringList unstorable;
    for (const LangEntry& e : list.entries())
        if (!storable(e))
            unstorable << '[' + e.section + "] " + e.key;
    if (!unstorable.isEmpty())
        std::printf("Texts with line breaks, left out of the language files:\n  %s\n",
                    qPrintable(unstorable.join(QStringLiteral("\n  "))));

    const QString english = shippedLanguages() + QStringLiteral("/English.ini");
    if (!qEnvironmentVariableIsEmpty("CORVANE_WRITE_LANGUAGE_FILE")) {
        LangList storableOnly;
        for (const LangEntry& e : list.entries())
            if (storable(e))
                storableOnly.add(e.section, e.key, e.text);
        QDir().mkpath(shippedLanguages());
        QFile f(english);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << english.toStdString();
        f.write(storableOnly.iniText());
        std::printf("Wrote %s (%zu texts)\n", qPrintable(english), storableOnly.entries().size());
        return;
    }

    const QString deutsch = shippedLanguages() + QStringLiteral("/Deutsch.ini");
    QStringList missingEnglish, wrongEnglish, missingGerman;
    for (const LangEntry& e : list.entries()) {
        if (!storable(e))
            continue;
        const QString id = '[' + e.section + "] " + e.key;
        QString value;
        if (!ReadINIWhole(e.section, e.key, english, &value))
            missingEnglish << id;
        else if (ReadINI(e.section, e.key, QString(), english) != e.text)
            wrongEnglish << id + " = " + e.text;
        if (!ReadINIWhole(e.section, e.key, deutsch, &value))
            missingGerman << id;
    }
    EXPECT_TRUE(missingEnglish.isEmpty()) << "not in English.ini (run with CORVANE_WRITE_LANGUAGE_FILE=1):\n"
                                          << missingEnglish.join('\n').toStdString();
    EXPECT_TRUE(wrongEnglish.isEmpty()) << "English.ini differs from the design text:\n"
                                        << wrongEnglish.join('\n').toStdString();
    EXPECT_TRUE(missingGerman.isEmpty()) << "not translated in Deutsch.ini:\n" << missingGerman.join('\n').toStdString();
}

TEST_F(LanguageFilesTest, GermanLeavesNoEnglishDesignTextInAnyWindow)
{
    const QString english = shippedLanguages() + QStringLiteral("/English.ini");
    const QString deutsch = shippedLanguages() + QStringLiteral("/Deutsch.ini");
    ASSERT_TRUE(QFile::exists(english));
    ASSERT_TRUE(QFile::exists(deutsch));
    QDir().mkpath(LanguagesFolder());
    ASSERT_TRUE(QFile::copy(english, LanguagesFolder() + QStringLiteral("/English.ini")));
    ASSERT_TRUE(QFile::copy(deutsch, LanguagesFolder() + QStringLiteral("/Deutsch.ini")));

    // The English texts that German replaces with something else.
    LangList list;
    scanSources(list);
    {
        // Every key of the English file, read back as the program reads it.
        QFile f(english);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString section;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
            if (line.startsWith('['))
                section = line.mid(1, line.indexOf(']') - 1);
            else if (line.contains('=') && !line.startsWith(';')) {
                const QString key = line.left(line.indexOf('='));
                list.add(section, key, ReadINI(section, key, QString(), english));
            }
        }
    }
    QSet<QString> german;
    // English text -> the sections that translate it.
    std::map<QString, QSet<QString>> replaced;
    for (const LangEntry& e : list.entries()) {
        QString value;
        if (storable(e) && ReadINIWhole(e.section, e.key, deutsch, &value))
            german.insert(ReadINI(e.section, e.key, QString(), deutsch));
    }
    for (const LangEntry& e : list.entries()) {
        QString value;
        if (!storable(e) || e.text.isEmpty() || !ReadINIWhole(e.section, e.key, deutsch, &value))
            continue;
        const QString g = ReadINI(e.section, e.key, QString(), deutsch);
        if (g != e.text && !german.contains(e.text))
            replaced[e.text].insert(e.section.toLower());
    }
    ASSERT_GT(replaced.size(), 150u);

    WriteINI("Options", "Language", "Deutsch", SettingsFile);
    // The sections each window's texts come from.
    const std::map<QString, QStringList> windowSections = {
        {"frmMain", {"frmMain", "frmMain-Toolbar", "SearchBar", "SearchBox", "frmBrowser", "FindBar", "FavoritesBar"}},
        {"frmAuthentication-Proxy", {"frmAuthentication"}},
    };
    QStringList left, elsewhere, cramped;
    QString exitQuestion;
    int windows = 0;
    openEveryWindow([&](const QString& name, QWidget* window) {
        ++windows;
        if (auto* box = qobject_cast<QMessageBox*>(window); box && name == QLatin1String("ExitQuestion"))
            exitQuestion = box->text();
        // A caption wider than its button runs into the button's edges: it needs
        // the room the style gives a caption (its margin and frame, as the button's
        // own size hint counts them).
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            // A one-letter caption is a close box's cross, drawn edge to edge by design.
            if (!b->isVisible() || b->text().size() < 2 || b->isFlat())
                continue;
            const int margins = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                                + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            const int needed = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + margins;
            if (b->width() < needed)
                cramped << QStringLiteral("%1: \"%2\" is %3 pixels wide, its caption needs %4")
                               .arg(name, b->text())
                               .arg(b->width())
                               .arg(needed);
        }
        const auto own = windowSections.find(name);
        const QStringList sections = own != windowSections.end() ? own->second : QStringList{name};
        for (const QString& text : shownTexts(window)) {
            const auto it = replaced.find(text);
            if (it == replaced.end())
                continue;
            bool mine = false;
            for (const QString& s : sections)
                mine |= it->second.contains(s.toLower());
            (mine ? left : elsewhere) << name + ": \"" + text + "\"";
        }
    });
    left.removeDuplicates();
    EXPECT_TRUE(left.isEmpty()) << "English left with German chosen:\n" << left.join('\n').toStdString();
    // A text another window translates, shown here without a key of its own: Qt's
    // own dialogs and buttons, the engine's page menu, or a text the window never
    // looks up. English all the same.
    elsewhere.removeDuplicates();
    EXPECT_TRUE(elsewhere.isEmpty()) << "English texts without a key of their window:\n"
                                     << elsewhere.join('\n').toStdString();
    cramped.removeDuplicates();
    EXPECT_TRUE(cramped.isEmpty()) << cramped.join('\n').toStdString();
    // The exit question asked in German.
    EXPECT_TRUE(exitQuestion.startsWith(ReadINI("frmMain", "alertExit", QString(), deutsch))) << exitQuestion.toStdString();
}

// Every window walked in each shipped language, as a screen reader and the eye
// meet it: each control has a name of its own, the access keys of a menu differ,
// and every label and button has the room its text needs. Run at the desktop's
// own scale and, through ctest, again with QT_SCALE_FACTOR=2.
class WindowWalkTest : public LanguageFilesTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(WindowWalkTest, EveryControlIsNamedEveryMenuKeyUniqueEveryTextFits)
{
    const QString language = QString::fromLatin1(GetParam());
    QDir().mkpath(LanguagesFolder());
    for (const char* file : {"English.ini", "Deutsch.ini"})
        ASSERT_TRUE(QFile::copy(shippedLanguages() + '/' + file, LanguagesFolder() + '/' + file));
    WriteINI("Options", "Language", language, SettingsFile);

    QStringList unnamed, shared, clashes, cramped, offScreen;
    int windows = 0;
    openEveryWindow([&](const QString& name, QWidget* window) {
        ++windows;
        // A window the screen can hold opens wholly on it.
        if (window->isWindow() && window != frame && window->screen()) {
            const QRect screen = window->screen()->availableGeometry();
            const QRect placed = window->frameGeometry();
            if (placed.width() <= screen.width() && placed.height() <= screen.height() && !screen.contains(placed))
                offScreen << QStringLiteral("%1 at %2,%3 %4x%5")
                                 .arg(name).arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height());
        }
        unnamed << test_support::unnamedControls(name, window);
        shared << test_support::sharedNames(name, window);
        clashes << test_support::accessKeyClashes(name, window);
        cramped << test_support::crampedTexts(name, window);
    });
    EXPECT_EQ(CurrentLanguage, language);
    // The scale the run asked for is the one the windows were laid out at.
    EXPECT_EQ(frame->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    EXPECT_GT(windows, 20);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
    EXPECT_TRUE(shared.isEmpty()) << shared.join('\n').toStdString();
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join('\n').toStdString();
    EXPECT_TRUE(cramped.isEmpty()) << cramped.join('\n').toStdString();
    EXPECT_TRUE(offScreen.isEmpty()) << offScreen.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowWalkTest, ::testing::Values("English", "Deutsch"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
