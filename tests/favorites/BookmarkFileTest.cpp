// Export and import of the bookmark exchange file over real folders, and the two
// Favorites menu commands with their file dialogs.

#include "FavoritesFixture.h"

#include "support/DialogDriver.h"
#include "support/Recorders.h"

#include "controls/CommonDialog.h"
#include "dialogs/ProgressBox.h"
#include "favorites/BookmarkFile.h"
#include "favorites/FavoritesExchange.h"
#include "favorites/InternetShortcut.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileDialog>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>

using namespace test_support;

namespace {

// Every folder ("name/") and link ("name -> address") below root, by relative path.
QMap<QString, QString> tree(const QString& root)
{
    // Folders are stored with a trailing slash and an empty value, so an empty folder such as
    // Work/Empty still takes part in a map comparison. Files that do not end in ".url" are left
    // out, so stray files never change the result.
    QMap<QString, QString> out;
    // Hidden is included so that entries whose names begin with a dot are walked too.
    // NoDotAndDotDot keeps the iterator's own "." and ".." entries out of the map.
    QDirIterator it(root, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Keys are relative to root and use forward slashes. For example, root/Work/Mail.url
        // becomes "Work/Mail.url", so trees under different roots can be compared directly.
        const QString rel = QDir(root).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            out.insert(rel + QLatin1Char('/'), QString());
        else if (rel.endsWith(QLatin1String(".url")))
            out.insert(rel, InternetShortcut::ReadURL(it.filePath()));
    }
    return out;
}

// Because ASSERT_TRUE is used in a void helper, a failed open returns from this helper only; the
// calling test carries on and fails on its later checks.
void write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, so the callers' contains checks fail
    // instead of the test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A second temporary folder holds the exchange HTML files and any extra import target, apart from
// the Favorites folder the fixture provides.
class BookmarkFileTest : public FavoritesFixture
{
protected:
    QTemporaryDir m_other;
    QString other(const QString& rel = QString()) const
    {
        // With no argument this returns the folder itself; otherwise it joins the two with '/'.
        // For example, other("bookmarks.html") gives "<temp>/bookmarks.html".
        return rel.isEmpty() ? m_other.path() : m_other.path() + QLatin1Char('/') + rel;
    }
};

// The tree has links at three folder depths, one link in Links, names containing quotes and
// ampersands, a non-ASCII address, an empty folder and a shortcut without an address.
TEST_F(BookmarkFileTest, ExportOfThreeLevelsImportsIntoAnEmptyFolderAsTheSameTree)
{
    link(QStringLiteral("Top.url"), QStringLiteral("http://top.example/?a=1&b=<2>"));
    link(QStringLiteral("Links/Bar link.url"), QStringLiteral("http://bar.example/"));
    link(QStringLiteral("Work/Mail.url"), QStringLiteral("https://mail.example/inbox"));
    link(QStringLiteral("Work/Projects/Tracker \"new\".url"), QStringLiteral("http://tracker.example/"));
    link(QStringLiteral("Work/Projects/Old/Wiki & Docs.url"), QString::fromUtf8("http://wiki.example/\xC3\xA4"));
    folder(QStringLiteral("Work/Empty"));
    // This shortcut has a section header but no URL line; the round trip is expected to leave it
    // out (see the removal from expected below).
    raw(QStringLiteral("No address.url"), "[InternetShortcut]\r\n");
    QFile touched(fav(QStringLiteral("Top.url")));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Sets the modification time to 1000000000 seconds since the epoch. Export must write that
    // value as ADD_DATE, and import must give the new shortcut the same time back.
    ASSERT_TRUE(touched.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000), QFileDevice::FileModificationTime));
    touched.close();

    const QString file = other(QStringLiteral("bookmarks.html"));
    ASSERT_TRUE(BookmarkFile::Export(favorites(), file));
    const QString html = QString::fromUtf8(read(file));
    EXPECT_TRUE(html.startsWith(QLatin1String("<!DOCTYPE NETSCAPE-Bookmark-file-1>")));
    EXPECT_TRUE(html.contains(QLatin1String("ADD_DATE=\"1000000000\">Top</A>")));
    // On export, the folder named Links is expected to carry the tool bar flag. The next test
    // checks the reverse: a flagged folder imports as Links whatever its name.
    EXPECT_TRUE(html.contains(QLatin1String("PERSONAL_TOOLBAR_FOLDER=\"true\">Links</H3>")));
    // Attribute values are entity-escaped, so "&", "<" and ">" in the address appear as &amp;,
    // &lt; and &gt;.
    EXPECT_TRUE(html.contains(QLatin1String("HREF=\"http://top.example/?a=1&amp;b=&lt;2&gt;\"")));

    const QString empty = other(QStringLiteral("Fresh"));
    QDir().mkpath(empty);
    // readable only says that the file could be opened; failed counts entries that could not be
    // written.
    const BookmarkFile::ImportResult r = BookmarkFile::Import(file, empty);
    EXPECT_TRUE(r.readable);
    EXPECT_EQ(r.failed, 0);
    QMap<QString, QString> expected = tree(favorites());
    // The shortcut without an address does not come back, so it is dropped from the expected tree
    // before comparing.
    expected.remove(QStringLiteral("No address.url"));
    EXPECT_EQ(tree(empty), expected);
    EXPECT_EQ(QFileInfo(empty + QStringLiteral("/Top.url")).lastModified().toSecsSinceEpoch(), 1000000000);

    // Importing the same file again adds nothing and replaces nothing.
    const BookmarkFile::ImportResult again = BookmarkFile::Import(file, empty);
    // links counts only newly written shortcuts. existing counts entries already present with the
    // same name and address, so the second run reports every link from the first run as existing.
    EXPECT_EQ(again.links, 0);
    EXPECT_EQ(again.existing, r.links);
    EXPECT_EQ(tree(empty), expected);
}

// The importer is expected to turn the PERSONAL_TOOLBAR_FOLDER folder into Links, ignore DD
// descriptions, accept lower-case tags and single quotes, decode named and numeric entities,
// collapse and trim white space in names, and skip an A without HREF.
TEST_F(BookmarkFileTest, AnotherBrowsersFileGivesItsFoldersNamesAndAddresses)
{
    // As the common browsers write it: a tool bar folder, nested folders, a
    // description, icons, upper and lower case, entities.
    const QByteArray html =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file. -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n"
        "<DL><p>\n"
        "    <DT><H3 ADD_DATE=\"1600000000\" LAST_MODIFIED=\"1600000001\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3>\n"
        "    <DL><p>\n"
        "        <DT><A HREF=\"https://news.example/\" ADD_DATE=\"1600000002\" ICON=\"data:image/png;base64,AAAA\">News</A>\n"
        "        <DT><H3>Tech</H3>\n"
        "        <DL><p>\n"
        "            <dt><a href='https://dev.example/a?x=1&amp;y=2'>Dev &amp; Ops &#8211; caf&#xE9;</a>\n"
        "            <DD>a description that is not a name\n"
        "        </DL><p>\n"
        "    </DL><p>\n"
        "    <DT><H3>Other bookmarks</H3>\n"
        "    <DL><p>\n"
        "        <DT><A HREF=\"https://other.example/\">  Spread\n    over lines  </A>\n"
        "        <DT><A HREF=\"https://nameless.example/\"></A>\n"
        "        <DT><A>no address</A>\n"
        "    </DL><p>\n"
        "    <DT><A HREF=\"https://root.example/\">Root link</A>\n"
        "</DL><p>\n";
    write(other(QStringLiteral("chrome.html")), html);
    const BookmarkFile::ImportResult r = BookmarkFile::Import(other(QStringLiteral("chrome.html")), favorites());
    EXPECT_EQ(r.failed, 0);
    // Five links are counted: News, the Dev link, Spread, the nameless one and Root link. The A
    // without HREF is not counted.
    EXPECT_EQ(r.links, 5);
    const QMap<QString, QString> expected = {
        {QStringLiteral("Links/"), QString()},
        {QStringLiteral("Links/News.url"), QStringLiteral("https://news.example/")},
        {QStringLiteral("Links/Tech/"), QString()},
        {QString::fromUtf8("Links/Tech/Dev & Ops \xE2\x80\x93 caf\xC3\xA9.url"), QStringLiteral("https://dev.example/a?x=1&y=2")},
        {QStringLiteral("Other bookmarks/"), QString()},
        {QStringLiteral("Other bookmarks/Spread over lines.url"), QStringLiteral("https://other.example/")},
        {QStringLiteral("Other bookmarks/https:__nameless.example_.url"), QStringLiteral("https://nameless.example/")},
        {QStringLiteral("Root link.url"), QStringLiteral("https://root.example/")},
    };
    EXPECT_EQ(tree(favorites()), expected);
    // The link's ADD_DATE becomes its file's modification time, as in the export test.
    EXPECT_EQ(QFileInfo(fav(QStringLiteral("Links/News.url"))).lastModified().toSecsSinceEpoch(), 1600000002);
    EXPECT_EQ(InternetShortcut::DisplayName(fav(QStringLiteral("Other bookmarks/https:__nameless.example_.url"))),
              QStringLiteral("https://nameless.example/"));
}

// Names that would climb out of the folder, are only dots, are too long, collide, contain '/', or
// come with an address holding a line break must all land inside the folder with a usable file
// name.
TEST_F(BookmarkFileTest, UnsafeNamesStayInsideAndKeepTheirVisibleNames)
{
    // This shortcut exists before the import, so the imported "Taken" with another address must be
    // numbered.
    link(QStringLiteral("Taken.url"), QStringLiteral("http://mine.example/"));
    const QString longName = QString(300, QChar(0x00E9)); // 600 bytes in UTF-8
    const QByteArray html = "<DL><p>\n"
                            "<DT><A HREF=\"http://a.example/\">../../escape</A>\n"
                            "<DT><A HREF=\"http://b.example/\">..</A>\n"
                            "<DT><A HREF=\"http://c.example/\">" + longName.toUtf8() + "</A>\n"
                            "<DT><A HREF=\"http://d.example/\">Taken</A>\n"
                            "<DT><A HREF=\"http://e.example/\nURL=http://evil.example/\">Line break</A>\n"
                            "<DT><H3>A/B</H3><DL><p><DT><A HREF=\"http://f.example/\">In A/B</A></DL><p>\n"
                            "<DT><H3>.</H3><DL><p><DT><A HREF=\"http://g.example/\">In dot</A></DL><p>\n"
                            "</DL>\n";
    write(other(QStringLiteral("unsafe.html")), html);
    const BookmarkFile::ImportResult r = BookmarkFile::Import(other(QStringLiteral("unsafe.html")), favorites());
    EXPECT_EQ(r.failed, 0);
    // Seven links are counted, a through g, one per A with an address, including the two inside
    // folders.
    EXPECT_EQ(r.links, 7);

    // Nothing was written outside the folder.
    EXPECT_FALSE(QFileInfo::exists(dataHome() + QStringLiteral("/Corvane/escape.url")));
    EXPECT_FALSE(QFileInfo::exists(dataHome() + QStringLiteral("/escape.url")));
    const QMap<QString, QString> got = tree(favorites());
    // Each '/' in a name becomes '_', so "../../escape" becomes ".._.._escape" and can no longer
    // name a parent folder; DisplayName keeps the original text.
    EXPECT_EQ(got.value(QStringLiteral(".._.._escape.url")), QStringLiteral("http://a.example/"));
    EXPECT_EQ(InternetShortcut::DisplayName(fav(QStringLiteral(".._.._escape.url"))), QStringLiteral("../../escape"));
    // A name made only of dots has each dot replaced, so ".." becomes "__"; the folder "." below
    // likewise becomes "_".
    EXPECT_EQ(got.value(QStringLiteral("__.url")), QStringLiteral("http://b.example/"));
    // The shortcut already there keeps its address; the new one gets a number.
    EXPECT_EQ(got.value(QStringLiteral("Taken.url")), QStringLiteral("http://mine.example/"));
    // Numbering starts at (2); the first free name is taken.
    EXPECT_EQ(got.value(QStringLiteral("Taken (2).url")), QStringLiteral("http://d.example/"));
    // A line break in an address cannot add lines to the shortcut.
    EXPECT_EQ(got.value(QStringLiteral("Line break.url")), QStringLiteral("http://e.example/URL=http://evil.example/"));
    EXPECT_EQ(got.value(QStringLiteral("A_B/In A_B.url")), QStringLiteral("http://f.example/"));
    // The folder's file name is "A_B", but FolderDisplayName still reports "A/B"; the link inside
    // is renamed the same way.
    EXPECT_EQ(InternetShortcut::FolderDisplayName(fav(QStringLiteral("A_B"))), QStringLiteral("A/B"));
    EXPECT_EQ(got.value(QStringLiteral("_/In dot.url")), QStringLiteral("http://g.example/"));

    QString longFile;
    // The shortened file name is not predicted by the test, so the entry is found by its address.
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        if (it.value() == QLatin1String("http://c.example/"))
            longFile = it.key();
    }
    ASSERT_FALSE(longFile.isEmpty());
    // 255 bytes is the usual file-name limit; the name is cut to fit it, while DisplayName still
    // returns all 300 characters.
    EXPECT_LE(longFile.toUtf8().size(), 255);
    EXPECT_EQ(InternetShortcut::DisplayName(fav(longFile)), longName);

    // Exported again, the names are the ones given.
    ASSERT_TRUE(BookmarkFile::Export(favorites(), other(QStringLiteral("back.html"))));
    const QString back = QString::fromUtf8(read(other(QStringLiteral("back.html"))));
    EXPECT_TRUE(back.contains(QLatin1String(">../../escape</A>")));
    EXPECT_TRUE(back.contains(QLatin1String(">A/B</H3>")));
    EXPECT_TRUE(back.contains(QLatin1String(">In A/B</A>")));
    EXPECT_TRUE(back.contains(QLatin1String(">.</H3>")));
    EXPECT_TRUE(back.contains(QLatin1String(">..</A>")));
}

// A name starting with ":" is a plain file name here, but a resource path to QDir,
// which would put it in the working directory instead of the Favorites folder.
TEST_F(BookmarkFileTest, NamesStartingWithAColonStayInside)
{
    // The working directory is switched to an empty temporary folder, so anything created relative
    // to it shows up in the entry list check below.
    QTemporaryDir working;
    ASSERT_TRUE(working.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    write(other(QStringLiteral("colon.html")),
          "<DL><p>\n"
          "<DT><H3>:evil</H3><DL><p><DT><A HREF=\"http://a.example/\">:link</A></DL><p>\n"
          "<DT><H3>:evil</H3><DL><p><DT><A HREF=\"http://b.example/\">second</A></DL><p>\n"
          "</DL>\n");
    const BookmarkFile::ImportResult r = BookmarkFile::Import(other(QStringLiteral("colon.html")), favorites());
    // The previous working directory is restored right after the import, so later tests do not run
    // inside the temporary folder.
    QDir::setCurrent(before);

    EXPECT_EQ(r.failed, 0);
    // Two H3 folders with the same name merge into one, so folders counts 1 while both links end
    // up in it.
    EXPECT_EQ(r.folders, 1);
    EXPECT_EQ(r.links, 2);
    // The working folder is still empty, which shows that no file or folder went there through a
    // ":"-prefixed path.
    EXPECT_EQ(QDir(working.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    const QMap<QString, QString> expected = {{QStringLiteral(":evil/"), QString()},
                                             {QStringLiteral(":evil/:link.url"), QStringLiteral("http://a.example/")},
                                             {QStringLiteral(":evil/second.url"), QStringLiteral("http://b.example/")}};
    EXPECT_EQ(tree(favorites()), expected);

    ASSERT_TRUE(BookmarkFile::Export(favorites(), other(QStringLiteral("back.html"))));
    const QString back = QString::fromUtf8(read(other(QStringLiteral("back.html"))));
    // Printing the exported text on failure shows which name came out changed.
    EXPECT_TRUE(back.contains(QLatin1String(">:evil</H3>"))) << back.toStdString();
    EXPECT_TRUE(back.contains(QLatin1String(">:link</A>"))) << back.toStdString();
}

TEST_F(BookmarkFileTest, MalformedFilesImportWhatCanBeRead)
{
    // Builds 10000 nested folders, each opened by an H3 and a DL, with one link at the bottom and
    // no closing tags.
    QByteArray deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<DT><H3>d</H3>\n<DL><p>\n";
    deep += "<DT><A HREF=\"http://deep.example/\">Deepest</A>\n";
    // 200000 '<' characters with no '>' anywhere.
    QByteArray endless(200000, '<');
    // 20000 tags, each with an opening quote that is never closed.
    QByteArray quotes;
    for (int i = 0; i < 20000; ++i)
        quotes += "<A HREF=\"x";
    // 100000 bytes from a fixed formula, with no markup structure.
    QByteArray garbage;
    for (int i = 0; i < 100000; ++i)
        garbage += char((i * 7919) % 256);

    // Each case lists only the addresses that must survive; any other entries the importer makes
    // from broken input are not checked.
    struct Case {
        const char* what;
        QByteArray html;
        QStringList links; // addresses that must have been imported
    } cases[] = {
        {"unclosed tags", "<DL><p><DT><H3>Open<DL><p><DT><A HREF=\"http://one.example/\">One<DT><A HREF=http://two.example/>Two",
         {QStringLiteral("http://one.example/"), QStringLiteral("http://two.example/")}},
        {"unclosed quote", "<DL><DT><A HREF=\"http://q.example/>Quoted\n<DT><A HREF=\"http://after.example/\">After</A>",
         {QStringLiteral("http://after.example/")}},
        {"unclosed quote before the next tag", "<DL><DT><A HREF=\"http://open.example/<DT><A HREF=\"http://next.example/\">Next</A>",
         {QStringLiteral("http://next.example/")}},
        {"unclosed comment", "<DL><DT><A HREF=\"http://before.example/\">Before</A><!-- and then nothing", {QStringLiteral("http://before.example/")}},
        {"ten thousand levels", deep, {QStringLiteral("http://deep.example/")}},
        {"closing more than opened", "</DL></DL></DL><DT><A HREF=\"http://c.example/\">C</A></DL>", {QStringLiteral("http://c.example/")}},
        {"no links", "<html><body><p>Nothing here</p></body></html>", {}},
        {"empty", "", {}},
        {"only brackets", endless, {}},
        {"unclosed quotes on one line", quotes, {}},
        {"binary", garbage, {}},
    };
    // Each case starts from an empty Favorites folder, so a required address found can only come
    // from this case's file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(favorites()).removeRecursively();
        QDir().mkpath(favorites());
        write(other(QStringLiteral("bad.html")), c.html);
        const BookmarkFile::ImportResult r = BookmarkFile::Import(other(QStringLiteral("bad.html")), favorites());
        // Even empty or binary content counts as readable, since the file exists and opens; only a
        // missing file reports false, as checked at the end.
        EXPECT_TRUE(r.readable);
        const QStringList addresses = tree(favorites()).values();
        for (const QString& a : c.links)
            EXPECT_TRUE(addresses.contains(a)) << a.toStdString();
    }
    // The deep file's folders stop at a sane depth; the link sits in the deepest.
    write(other(QStringLiteral("bad.html")), deep);
    QDir(favorites()).removeRecursively();
    QDir().mkpath(favorites());
    BookmarkFile::Import(other(QStringLiteral("bad.html")), favorites());
    const QMap<QString, QString> got = tree(favorites());
    // The link must exist exactly once.
    ASSERT_EQ(got.values().count(QStringLiteral("http://deep.example/")), 1);
    const QString where = got.key(QStringLiteral("http://deep.example/"));
    // Each folder level adds one '/' to the key, so the count measures the depth. More than 10 but
    // fewer than 100 levels means nesting is capped well below 10000, without flattening
    // everything.
    EXPECT_LT(where.count(QLatin1Char('/')), 100);
    EXPECT_GT(where.count(QLatin1Char('/')), 10);

    // A missing file is not readable.
    EXPECT_FALSE(BookmarkFile::Import(other(QStringLiteral("missing.html")), favorites()).readable);
}

TEST_F(BookmarkFileTest, MenuCommandsUseTheSharedDialogWithTheExchangeSettings)
{
    link(QStringLiteral("Work/Mail.url"), QStringLiteral("https://mail.example/"));
    // One CommonDialog is reused across both commands, so settings left by export are visible to
    // import.
    CommonDialog dialog;
    QWidget owner;

    // Export: the program folder, the HTML filter first, ".html" added to a bare name.
    QString folderShown, filterShown, titleShown;
    // The callback runs when the file dialog appears. It records the start folder, selected filter
    // and title, then types a name and accepts.
    whenShown<QFileDialog>([&](QFileDialog* d) {
        folderShown = d->directory().absolutePath();
        filterShown = d->selectedNameFilter();
        titleShown = d->windowTitle();
        // A bare name without an extension; the check below expects ".html" to be appended.
        typeAndAccept(d, other(QStringLiteral("saved")));
    });
    EXPECT_TRUE(ExportFavorites(dialog, &owner));
    // The dialog opens in the fixture's program folder.
    EXPECT_EQ(folderShown, QDir(m_program.path()).absolutePath());
    EXPECT_EQ(filterShown, QStringLiteral("HTML File (*.html)"));
    EXPECT_EQ(titleShown, QStringLiteral("Export Favorites"));
    EXPECT_TRUE(QFileInfo::exists(other(QStringLiteral("saved.html"))));
    // The settings stay on the shared dialog for the next command.
    EXPECT_EQ(dialog.DefaultExt(), QStringLiteral("html"));
    // The filter is in description|pattern pairs. HTM comes first in the list, but HTML is the
    // filter selected in the dialog.
    EXPECT_EQ(dialog.Filter(), QStringLiteral("HTM File (*.htm)|*.htm|HTML File (*.html)|*.html"));

    // Import into a folder that lost the link brings it back.
    QDir(fav(QStringLiteral("Work"))).removeRecursively();
    whenShown<QFileDialog>([&](QFileDialog* d) {
        titleShown = d->windowTitle();
        typeAndAccept(d, other(QStringLiteral("saved.html")));
    });
    EXPECT_TRUE(ImportFavorites(dialog, &owner));
    EXPECT_EQ(titleShown, QStringLiteral("Import Favorites"));
    EXPECT_EQ(InternetShortcut::ReadURL(fav(QStringLiteral("Work/Mail.url"))), QStringLiteral("https://mail.example/"));

    // Cancelling either changes nothing.
    const QMap<QString, QString> before = tree(favorites());
    // The next dialog is cancelled, and each command reports false without touching files.
    cancelFileDialog();
    EXPECT_FALSE(ExportFavorites(dialog, &owner));
    cancelFileDialog();
    EXPECT_FALSE(ImportFavorites(dialog, &owner));
    EXPECT_EQ(tree(favorites()), before);

    // A file with nothing in it says so; an unwritable target reports the error.
    write(other(QStringLiteral("nothing.html")), "<html></html>");
    MessageBoxRecorder boxes;
    // chooseFile makes the next file dialog pick this file without showing it.
    chooseFile(other(QStringLiteral("nothing.html")));
    // The command still returns true when the file holds no bookmarks; only the one message box
    // tells the user.
    EXPECT_TRUE(ImportFavorites(dialog, &owner));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("No favorites were found in this file."));
    boxes.clear();
    QDir().mkpath(other(QStringLiteral("ro")));
    // Leaves only read and search rights for the owner, so writing into the folder should fail.
    QFile::setPermissions(other(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permissions do not restrict some accounts, such as root; if the folder is still writable,
    // the failure check is skipped.
    const bool root = QFileInfo(other(QStringLiteral("ro"))).isWritable();
    if (!root) {
        chooseFile(other(QStringLiteral("ro/out.html")));
        EXPECT_FALSE(ExportFavorites(dialog, &owner));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Error 75: Path/File access error"));
    }
}

TEST_F(BookmarkFileTest, RepeatedNamesAreNumberedOnceAndAnImportAgainAddsNothing)
{
    // "Home" is there already with another address, and "Home (3)" with an address
    // the file holds too.
    link(QStringLiteral("Home.url"), QStringLiteral("http://old.example/"));
    // An existing shortcut already holds an address from the file, so that entry counts as
    // existing rather than getting a new number.
    link(QStringLiteral("Home (3).url"), QStringLiteral("http://h.example/5"));
    QByteArray html = "<DL><p>\n";
    constexpr int kHomes = 300;
    // Adds 300 "Home" links with addresses /0 to /299.
    for (int i = 0; i < kHomes; ++i)
        html += "<DT><A HREF=\"http://h.example/" + QByteArray::number(i) + "\">Home</A>\n";
    // The same name with the same address twice in one file is one shortcut.
    html += "<DT><A HREF=\"http://h.example/0\">Home</A>\n";
    html += "<DT><H3>Sub</H3><DL><p>\n<DT><A HREF=\"http://sub.example/\">Home</A>\n</DL><p>\n</DL><p>\n";
    write(other(QStringLiteral("homes.html")), html);

    const BookmarkFile::ImportResult r = BookmarkFile::Import(other(QStringLiteral("homes.html")), favorites());
    // h.example/5 is in "Home (3)", h.example/0 comes twice; "Sub/Home" is new.
    EXPECT_EQ(r.links, kHomes - 1 + 1);
    // The two existing entries are /5 found in "Home (3)" and the second /0 matching the "Home
    // (2)" written moments before.
    EXPECT_EQ(r.existing, 2);
    EXPECT_EQ(r.failed, 0);
    const QMap<QString, QString> got = tree(favorites());
    EXPECT_EQ(got.value(QStringLiteral("Home.url")), QStringLiteral("http://old.example/"));
    EXPECT_EQ(got.value(QStringLiteral("Home (3).url")), QStringLiteral("http://h.example/5"));
    // Numbers in the order of the file, "(3)" skipped as taken, none left out.
    EXPECT_EQ(got.value(QStringLiteral("Home (2).url")), QStringLiteral("http://h.example/0"));
    EXPECT_EQ(got.value(QStringLiteral("Home (4).url")), QStringLiteral("http://h.example/1"));
    EXPECT_EQ(got.value(QStringLiteral("Home (7).url")), QStringLiteral("http://h.example/4"));
    EXPECT_EQ(got.value(QStringLiteral("Home (8).url")), QStringLiteral("http://h.example/6"));
    EXPECT_EQ(got.value(QStringLiteral("Home (%1).url").arg(kHomes + 1)), QStringLiteral("http://h.example/%1").arg(kHomes - 1));
    EXPECT_FALSE(got.contains(QStringLiteral("Home (%1).url").arg(kHomes + 2)));
    // The count is 299 numbered shortcuts, the two present before, plus "Sub/" and "Sub/Home.url"
    // as two entries.
    EXPECT_EQ(got.size(), kHomes + 1 + 2);
    EXPECT_EQ(got.value(QStringLiteral("Sub/Home.url")), QStringLiteral("http://sub.example/"));

    // The same file again: every entry is there.
    const BookmarkFile::ImportResult again = BookmarkFile::Import(other(QStringLiteral("homes.html")), favorites());
    EXPECT_EQ(again.links, 0);
    // On the second run, all 300 Home entries, the repeated /0 and Sub/Home (302 entries) are
    // found already present.
    EXPECT_EQ(again.existing, kHomes + 2);
    EXPECT_EQ(tree(favorites()), got);
}

TEST_F(BookmarkFileTest, ImportReportsProgressAndStopsWhenAsked)
{
    QByteArray html = "<DL><p>\n";
    constexpr int kLinks = 3000;
    for (int i = 0; i < kLinks; ++i)
        html += "<DT><A HREF=\"http://p.example/" + QByteArray::number(i) + "\">Page " + QByteArray::number(i) + "</A>\n";
    html += "</DL><p>\n";
    write(other(QStringLiteral("big.html")), html);

    // Reported all the way, in growing steps of the file's size.
    QList<qint64> steps;
    qint64 total = 0;
    const BookmarkFile::ImportResult all =
        BookmarkFile::Import(other(QStringLiteral("big.html")), favorites(), [&](qint64 done, qint64 of) {
            steps << done;
            total = of;
            return true;
        });
    EXPECT_EQ(all.links, kLinks);
    EXPECT_FALSE(all.cancelled);
    EXPECT_EQ(total, html.size());
    // More than ten reports show that progress comes in many steps, not once at the end.
    ASSERT_GT(steps.size(), 10);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.last(), html.size());

    // Stopped at the third report: what was read stays, nothing after it comes.
    QDir(favorites()).removeRecursively();
    QDir().mkpath(favorites());
    int reports = 0;
    const BookmarkFile::ImportResult part =
        BookmarkFile::Import(other(QStringLiteral("big.html")), favorites(), [&](qint64, qint64) { return ++reports < 3; });
    EXPECT_TRUE(part.cancelled);
    EXPECT_EQ(reports, 3);
    EXPECT_GT(part.links, 0);
    // Stopping at the third report leaves well under a quarter of the links, since each report
    // covers only a small part of the file.
    EXPECT_LT(part.links, kLinks / 4);
    // The file has no folders, so every tree entry is a link. Equality with links means every
    // counted shortcut is on disk.
    EXPECT_EQ(tree(favorites()).size(), part.links);

    // The menu command shows its progress window and stops on its Cancel.
    QDir(favorites()).removeRecursively();
    QDir().mkpath(favorites());
    QList<ProgressBox::Step> shown;
    // The responder stands in for the progress window's interaction. Each step is recorded, and
    // returning true on the second step acts as pressing Cancel there.
    ProgressBox::setResponder([&](const ProgressBox::Step& step) {
        shown << step;
        return shown.size() == 2;
    });
    // The destructor clears the responder even if an ASSERT returns early, so later tests get the
    // normal progress window.
    struct Restore {
        ~Restore() { ProgressBox::setResponder({}); }
    } restore;
    MessageBoxRecorder boxes;
    CommonDialog dialog;
    QWidget owner;
    chooseFile(other(QStringLiteral("big.html")));
    // A cancelled import still returns true, and no message box is shown.
    EXPECT_TRUE(ImportFavorites(dialog, &owner));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).title, QStringLiteral("Import Favorites"));
    EXPECT_EQ(shown.at(0).label, QStringLiteral("Importing favorites..."));
    // The window's maximum is the file size, the same scale the Import callback reports in.
    EXPECT_EQ(shown.at(0).maximum, html.size());
    EXPECT_LT(shown.at(0).value, shown.at(1).value);
    const int imported = tree(favorites()).size();
    EXPECT_GT(imported, 0);
    EXPECT_LT(imported, kLinks / 4);
    EXPECT_TRUE(boxes.shown().isEmpty()) << "a cancelled import is no error";
}

// The declared or marked character set decodes names and addresses. An entry that is not valid in
// that set is decoded alone with the fallback, while the entries around it keep the declared set.
TEST_F(BookmarkFileTest, NamesAreReadInTheDeclaredCharacterSetAndAnEntryNotValidInItAlone)
{
    const QByteArray utf8Cafe = "Caf\xC3\xA9 M\xC3\xBCller";
    struct Case {
        const char* what;
        QByteArray html;
        QMap<QString, QString> expected; // file names and addresses
    } cases[] = {
        {"declared UTF-8 with one Windows-1252 entry",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n<DL><p>\n"
         "<DT><A HREF=\"http://a.example/\">" + utf8Cafe + "</A>\n"
         "<DT><A HREF=\"http://b.example/\">Caf\xE9 \x80 5</A>\n"
         "<DT><A HREF=\"http://c.example/\">\xE6\x97\xA5\xE6\x9C\xAC</A>\n</DL><p>\n",
         {{QString::fromUtf8(utf8Cafe + ".url"), QStringLiteral("http://a.example/")},
          {QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC 5.url"), QStringLiteral("http://b.example/")},
          {QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC.url"), QStringLiteral("http://c.example/")}}},
        {"nothing declared: UTF-8, the odd entry alone as Windows-1252",
         "<DL><p>\n<DT><A HREF=\"http://a.example/\">" + utf8Cafe + "</A>\n"
         "<DT><A HREF=\"http://b.example/\">Caf\xE9</A>\n</DL><p>\n",
         {{QString::fromUtf8(utf8Cafe + ".url"), QStringLiteral("http://a.example/")},
          {QString::fromUtf8("Caf\xC3\xA9.url"), QStringLiteral("http://b.example/")}}},
        {"declared Windows-1251",
         "<META CHARSET=\"windows-1251\">\n<DL><p>\n<DT><A HREF=\"http://ru.example/\">\xCF\xF0\xE8\xE2\xE5\xF2</A>\n</DL>\n",
         {{QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.url"), QStringLiteral("http://ru.example/")}}},
        {"declared ISO-8859-1: bytes that would be UTF-8 are two characters",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\n<DL><p>\n"
         "<DT><A HREF=\"http://l.example/\">\xC3\xA9t\xE9</A>\n</DL>\n",
         {{QString::fromUtf8("\xC3\x83\xC2\xA9t\xC3\xA9.url"), QStringLiteral("http://l.example/")}}},
        {"an address in the declared set",
         "<META CHARSET=\"UTF-8\">\n<DL><p>\n<DT><A HREF=\"http://x.example/" + utf8Cafe + "\">X</A>\n</DL>\n",
         {{QStringLiteral("X.url"), QString::fromUtf8("http://x.example/" + utf8Cafe)}}},
        {"a UTF-8 mark over a declaration that says otherwise",
         "\xEF\xBB\xBF<META CHARSET=\"windows-1252\">\n<DL><p>\n<DT><A HREF=\"http://m.example/\">" + utf8Cafe + "</A>\n</DL>\n",
         {{QString::fromUtf8(utf8Cafe + ".url"), QStringLiteral("http://m.example/")}}},
    };
    // The whole tree is compared, so wrongly decoded names or extra entries both fail the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(favorites()).removeRecursively();
        QDir().mkpath(favorites());
        write(other(QStringLiteral("charset.html")), c.html);
        BookmarkFile::Import(other(QStringLiteral("charset.html")), favorites());
        EXPECT_EQ(tree(favorites()), c.expected);
    }
}

// A quoted value runs to its own matching quote, whatever '<', '>' or other quote lies inside, and
// entities in it are decoded. An unquoted value stops at white space or at the '>' closing the
// tag.
TEST_F(BookmarkFileTest, QuotedValuesKeepEveryCharacterUpToTheirOwnQuote)
{
    struct Case {
        const char* what;
        QByteArray html;
        QMap<QString, QString> expected;
    } cases[] = {
        {"a data: address holding markup",
         "<DL><p>\n<DT><A HREF=\"data:text/html,<b>bold</b> &amp; <i>x</i>\" ADD_DATE=\"1\">Data page</A>\n"
         "<DT><A HREF=\"http://after.example/\">After</A>\n</DL>\n",
         {{QStringLiteral("Data page.url"), QStringLiteral("data:text/html,<b>bold</b> & <i>x</i>")},
          {QStringLiteral("After.url"), QStringLiteral("http://after.example/")}}},
        {"single quotes with \">\" and a double quote inside",
         "<DL><p>\n<DT><A HREF='http://s.example/?a=1>2&b=\"q\"'>Single</A>\n</DL>\n",
         {{QStringLiteral("Single.url"), QStringLiteral("http://s.example/?a=1>2&b=\"q\"")}}},
        {"no quotes: up to a blank or the end of the tag",
         "<DL><p>\n<DT><A HREF=http://u.example/?q=1 ADD_DATE=2>Unquoted</A>\n"
         "<DT><A HREF=http://v.example/>V</A>\n</DL>\n",
         {{QStringLiteral("Unquoted.url"), QStringLiteral("http://u.example/?q=1")},
          {QStringLiteral("V.url"), QStringLiteral("http://v.example/")}}},
        {"a folder name after an attribute with \">\"",
         "<DL><p>\n<DT><H3 ICON=\"x>y\">Folder</H3>\n<DL><p>\n<DT><A HREF=\"http://f.example/\">In</A>\n</DL>\n</DL>\n",
         {{QStringLiteral("Folder/"), QString()}, {QStringLiteral("Folder/In.url"), QStringLiteral("http://f.example/")}}},
    };
    // Each case starts empty, and the whole tree must match, so a value running into the next tag
    // shows up as a wrong or missing entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(favorites()).removeRecursively();
        QDir().mkpath(favorites());
        write(other(QStringLiteral("quoted.html")), c.html);
        BookmarkFile::Import(other(QStringLiteral("quoted.html")), favorites());
        EXPECT_EQ(tree(favorites()), c.expected);
    }
}

TEST_F(BookmarkFileTest, DialogTitlesAreTheMenuCaptionsWithoutTheirAccessKeys)
{
    // In the captions a single '&' marks the access key and is dropped, while "&&" stands for a
    // literal '&'. So "Im&port && Merge" becomes "Import & Merge".
    m_program.write(QStringLiteral("AppData/Languages/English.ini"),
                    "[frmMain]\r\nmnuFavoritesExport=&Export Favorites\r\nmnuFavoritesImport=Im&port && Merge\r\n");
    write(other(QStringLiteral("one.html")), "<DL><DT><A HREF=\"http://one.example/\">One</A></DL>");
    CommonDialog dialog;
    QWidget owner;
    QString title;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        // A bare name; only the title is checked here.
        typeAndAccept(d, other(QStringLiteral("out")));
    });
    EXPECT_TRUE(ExportFavorites(dialog, &owner));
    EXPECT_EQ(title, QStringLiteral("Export Favorites"));
    whenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        typeAndAccept(d, other(QStringLiteral("one.html")));
    });
    EXPECT_TRUE(ImportFavorites(dialog, &owner));
    EXPECT_EQ(title, QStringLiteral("Import & Merge"));
}
