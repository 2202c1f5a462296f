// The progress window of long work on the program's own thread: it shows once the
// work has taken a moment, with its texts, and its Cancel stops the work.

#include "dialogs/ProgressBox.h"
#include "support/DialogDriver.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace test_support;

TEST(ProgressBoxTest, ShowsOverItsWindowAndItsCancelStopsTheWork)
{
    QWidget owner;
    owner.show();
    ProgressBox box(&owner, QStringLiteral("Import Favorites"), QStringLiteral("Importing favorites..."),
                    QStringLiteral("Cancel"));
    QString title, label;
    QWidget* parent = nullptr;
    whenShown<QProgressDialog>([&](QProgressDialog* d) {
        title = d->windowTitle();
        label = d->labelText();
        parent = d->parentWidget();
        QPushButton* cancel = d->findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // Work that goes on until it is told to stop (or a limit a test must not reach).
    QElapsedTimer clock;
    clock.start();
    qint64 done = 0;
    while (box.step(done % 1000, 1000) && clock.elapsed() < 20000)
        ++done;
    EXPECT_TRUE(box.cancelled());
    EXPECT_FALSE(box.step(999, 1000)) << "once cancelled, it stays so";
    EXPECT_EQ(title, QStringLiteral("Import Favorites"));
    EXPECT_EQ(label, QStringLiteral("Importing favorites..."));
    EXPECT_EQ(parent, &owner);
}
