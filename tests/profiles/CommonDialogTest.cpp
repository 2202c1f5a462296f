// The file dialog wrapper: its properties, and the real Qt dialogs it shows.

#include "support/DialogDriver.h"

#include "controls/CommonDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace test_support;

namespace {

// Creates or truncates the file and writes the content. ASSERT_TRUE inside a void helper only
// returns from this helper, so a failed open ends here and the calling test goes on to fail its
// own later checks.
void touch(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Reads a file whole for comparisons. A missing or unopenable file reads as an empty array, so
// comparing it with expected content fails instead of stopping the test.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CommonDialogProperties, ReadBackAsTheCallersExpect)
{
    CommonDialog d;
    // A fresh instance already has "txt" as its default extension, which the save-name cases below
    // rely on when they set none.
    EXPECT_EQ(d.DefaultExt(), QStringLiteral("txt"));
    EXPECT_EQ(d.Filter(), QString());

    // Filters are pipe-separated pairs of description and pattern. A well-formed string reads back
    // exactly as it was given.
    d.setFilter(QStringLiteral("URL Profiles (*.cvp)|*.cvp|Web Pages|*.htm;*.html"));
    EXPECT_EQ(d.Filter(), QStringLiteral("URL Profiles (*.cvp)|*.cvp|Web Pages|*.htm;*.html"));
    d.setFilter(QStringLiteral("All|*.*||"));
    // An empty trailing pair is dropped: "All|*.*||" reads back as "All|*.*".
    EXPECT_EQ(d.Filter(), QStringLiteral("All|*.*"));

    d.setDefaultExt(QStringLiteral(".ht.m.l."));
    // The default-extension setter strips every dot: ".ht.m.l." becomes "html".
    EXPECT_EQ(d.DefaultExt(), QStringLiteral("html"));

    d.setInitDir(QStringLiteral("/tmp/Profiles/"));
    EXPECT_EQ(d.InitDir(), QStringLiteral("/tmp/Profiles/"));
    d.setDialogTitle(QStringLiteral("Open A URL Profile"));
    EXPECT_EQ(d.DialogTitle(), QStringLiteral("Open A URL Profile"));

    // The name is handed over once; a shorter name never keeps the tail of a longer one.
    d.setFileName(QStringLiteral("/tmp/a-long-name.cvp"));
    d.setFileName(QStringLiteral("/tmp/b.cvp"));
    EXPECT_EQ(d.FileName(), QStringLiteral("/tmp/b.cvp"));
    // Because of that hand-over, a caller must keep the first result. Asking a second time yields
    // an empty string.
    EXPECT_EQ(d.FileName(), QString());
}

TEST(CommonDialogShow, ShowsTheFiltersFolderAndTitleAndReturnsTheChosenFile)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("work.cvp")));
    QWidget owner;
    CommonDialog d;
    // Two pairs become two Qt name filters, built from the description halves only. The index
    // passed to ShowOpen below counts from 1, so 2 preselects "URL Profiles (*.cvp)".
    d.setFilter(QStringLiteral("Text (*.txt)|*.txt|URL Profiles (*.cvp)|*.cvp"));
    // The folder is given with a trailing slash. The check compares absolutePath values, so the
    // slash makes no difference.
    d.setInitDir(dir.path() + QLatin1Char('/'));
    d.setDialogTitle(QStringLiteral("Pick One"));

    QStringList filters;
    QString selectedFilter, title, folder;
    QWidget* parent = nullptr;
    // Starts true, so EXPECT_FALSE(native) also fails if the handler never ran.
    bool native = true;
    // The handler runs while the modal dialog is up inside ShowOpen. Values are copied into locals
    // there and checked only after ShowOpen returns.
    whenShown<QFileDialog>([&](QFileDialog* fd) {
        filters = fd->nameFilters();
        selectedFilter = fd->selectedNameFilter();
        title = fd->windowTitle();
        folder = fd->directory().absolutePath();
        parent = fd->parentWidget();
        // The option being set means the Qt widget dialog is used, which the test can drive by
        // typing. native is true only when the option is off.
        native = fd->testOption(QFileDialog::DontUseNativeDialog) == false;
        // A bare name is taken relative to the dialog's folder, as the FileName check below
        // expects.
        EXPECT_TRUE(typeAndAccept(fd, QStringLiteral("work.cvp")));
    });
    // 1 means a file was chosen. The owner passed in becomes the dialog's parent widget.
    ASSERT_EQ(d.ShowOpen(&owner, 2), 1);
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Text (*.txt)"), QStringLiteral("URL Profiles (*.cvp)")}));
    EXPECT_EQ(selectedFilter, QStringLiteral("URL Profiles (*.cvp)"));
    EXPECT_EQ(title, QStringLiteral("Pick One"));
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(parent, &owner);
    EXPECT_FALSE(native);
    EXPECT_EQ(d.FileName(), dir.filePath(QStringLiteral("work.cvp")));
    // The name was handed over by the previous call, so this read is empty.
    EXPECT_EQ(d.FileName(), QString());
}

TEST(CommonDialogShow, CancelReturnsZeroAndNoName)
{
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        CommonDialog d;
        // The cancel is armed before the call because ShowSave and ShowOpen block until their
        // dialog closes.
        cancelFileDialog();
        const int result = save ? d.ShowSave(nullptr, 1) : d.ShowOpen(nullptr, 1);
        EXPECT_EQ(result, 0);
        // A cancelled dialog leaves no name to hand over, in either mode.
        EXPECT_EQ(d.FileName(), QString());
    }
}

TEST(CommonDialogShow, TypedNameWithoutExtensionGetsTheDefaultOne)
{
    struct Case {
        const char* filter;
        const char* defaultExt;
        const char* typed;
        const char* saved;
    };
    // A null defaultExt means setDefaultExt is never called, which differs from an empty string.
    // The fourth case sets the default empty and gets no extension even though its filter names
    // cvp. The second case has no filter, so ".html" alone yields "page.html".
    const Case cases[] = {
        {"All Files|*.*", nullptr, "notes", "notes.txt"},               // a fresh instance: "txt"
        {"", ".html", "page", "page.html"},
        {"URL Profiles (*.cvp)|*.cvp", nullptr, "trip", "trip.cvp"},    // the shown filter's own
        {"URL Profiles (*.cvp)|*.cvp", "", "trip", "trip"},             // no default: nothing added
        {"All Files|*.*", nullptr, "archive.tar", "archive.tar"},       // has one already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        QTemporaryDir dir;
        CommonDialog d;
        // An empty filter text skips setFilter, leaving the fresh instance's empty filter.
        if (*c.filter)
            d.setFilter(QString::fromUtf8(c.filter));
        if (c.defaultExt)
            d.setDefaultExt(QString::fromUtf8(c.defaultExt));
        // Unlike the Open test, there is no trailing slash here. dir.filePath still builds the
        // expected full name.
        d.setInitDir(dir.path());
        // chooseFile arms the next file dialog with this name before ShowSave blocks.
        chooseFile(QString::fromUtf8(c.typed));
        ASSERT_EQ(d.ShowSave(nullptr, 1), 1);
        EXPECT_EQ(d.FileName(), dir.filePath(QString::fromUtf8(c.saved)));
    }
}

TEST(CommonDialogShow, SaveAsksBeforeReplacingAnExistingFile)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.cvp"));
    touch(existing);
    CommonDialog d;
    d.setInitDir(dir.path());

    // "No" keeps the dialog open on the question; the user then cancels.
    bool asked = false;
    bool stillOpenAfterNo = false;
    // The question watcher is set up before typeAndAccept, because accepting an existing name
    // opens the replace question modally.
    whenShown<QFileDialog>([&](QFileDialog* fd) {
        const QPointer<QTimer> question = whenShown<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            clickButton(box, QMessageBox::No);
        });
        EXPECT_TRUE(typeAndAccept(fd, existing));
        // Ends the question watcher so it does not act on a message box shown later in this test.
        stopWaiting(question);
        // Read after No and before reject, so it shows that answering No left the file dialog open
        // rather than closing it.
        stillOpenAfterNo = fd->isVisible();
        fd->reject();
    });
    // The dialog was rejected after No, so the save returns 0 and hands over no name.
    EXPECT_EQ(d.ShowSave(nullptr, 1), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stillOpenAfterNo);

    // "Yes" takes the file.
    chooseFile(existing);
    EXPECT_EQ(d.ShowSave(nullptr, 1), 1);
    EXPECT_EQ(d.FileName(), existing);
    // touch wrote "x". Unchanged content shows that choosing a name, even after agreeing to
    // replace, leaves the file alone.
    EXPECT_EQ(contents(existing), QByteArray("x")); // choosing writes nothing itself
}

TEST(CommonDialogShow, OpenWantsAnExistingFile)
{
    QTemporaryDir dir;
    CommonDialog d;
    d.setInitDir(dir.path());
    bool refused = false;
    // Qt refuses a missing file by a disabled Open button or, when it is pressed
    // anyway, by a warning that is answered here. The watcher starts out here: a
    // timer started inside another timer's handler does not fire in the nested
    // loop of that warning.
    const QPointer<QTimer> warning =
        whenShown<QMessageBox>([](QMessageBox* box) { clickButton(box, QMessageBox::Ok); });
    whenShown<QFileDialog>([&](QFileDialog* fd) {
        // Its result is not checked, since Qt may keep Open disabled for a name that does not
        // exist.
        typeAndAccept(fd, dir.filePath(QStringLiteral("missing.cvp")));
        // Return in the name field tries to accept even when the button is off. This brings up the
        // warning the watcher above answers with Ok.
        QTest::keyClick(fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        // Still visible after that warning means the missing file was refused.
        refused = fd->isVisible();
        fd->reject();
    });
    EXPECT_EQ(d.ShowOpen(nullptr, 1), 0);
    // Stopped only after ShowOpen returns, so the watcher is active for the whole nested loop of
    // the warning.
    stopWaiting(warning);
    EXPECT_TRUE(refused);
    EXPECT_EQ(d.FileName(), QString());
}

TEST(CommonDialogShow, GetFolderNameGivesTheFolderOrNothing)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Chosen"));
    const QString chosen = dir.filePath(QStringLiteral("Chosen"));
    CommonDialog d;

    QString title;
    bool dirsOnly = false;
    whenShown<QFileDialog>([&](QFileDialog* fd) {
        title = fd->windowTitle();
        // Directory mode is what lets a folder, rather than a file, be accepted.
        dirsOnly = fd->fileMode() == QFileDialog::Directory;
        EXPECT_TRUE(typeAndAccept(fd, chosen));
    });
    // The folder comes back as the return value, not through FileName.
    EXPECT_EQ(d.GetFolderName(QStringLiteral("Export To")), chosen);
    EXPECT_EQ(title, QStringLiteral("Export To"));
    EXPECT_TRUE(dirsOnly);

    cancelFileDialog();
    // A cancelled folder dialog returns an empty string.
    EXPECT_EQ(d.GetFolderName(QStringLiteral("Export To")), QString());
}
