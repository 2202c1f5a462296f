// Every control of the frame, a browser window and the dialogs has a name a screen
// reader can speak, icon-only tool buttons included.

#include "FrameFixture.h"

#include "dialogs/frmAbout.h"
#include "dialogs/frmOpenURL.h"
#include "options/frmInternetOptions.h"
#include "options/frmOptions.h"
#include "platform/AccessibleNames.h"
#include "popup/frmBlockedURLs.h"

#include <QToolBar>

namespace {

// Lists every visible widget at or under root that IsControl accepts but for which SpokenName
// gives no text, each described by object name, class and root.
QStringList unnamedControls(QWidget* root)
{
    QStringList unnamed;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // root is put first because findChildren returns only descendants.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // Hidden widgets are skipped, so a control counts only while it is shown.
        if (!w->isVisible() || !IsControl(w))
            continue;
        if (SpokenName(w).isEmpty())
            unnamed << QStringLiteral("%1 (%2) in %3").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                                                           root->objectName());
    }
    return unnamed;
}

using AccessibilityTest = FrameTest;

TEST_F(AccessibilityTest, EveryShownControlHasASpokenName)
{
    server.serveHtml("/a", "<title>A</title>");
    frame->NewBrowserWindow(server.url("/a"), WindowState::Maximized);
    ASSERT_TRUE(waitForTitle(frame->ActiveBrowser(), "A"));
    frame->ActiveBrowser()->OpenFindBar();
    frame->menu().mnuViewSearchBar->trigger();
    // processEvents lets the newly opened find bar and search bar become visible before the check.
    QCoreApplication::processEvents();

    QStringList unnamed = unnamedControls(frame);
    // The tool bar buttons carry only icons: they must be named all the same.
    for (QToolBar* bar : {frame->menu().tbFunctions, frame->menu().tbBrowser})
        for (QAction* a : bar->actions())
            if (QWidget* button = bar->widgetForAction(a); button && !a->isSeparator())
                EXPECT_FALSE(SpokenName(button).isEmpty()) << a->objectName().toStdString();

    // Each dialog is shown so that its controls count as visible, then checked, closed and deleted
    // before the next one is made.
    const auto check = [&](QWidget* dialog) {
        dialog->show();
        QCoreApplication::processEvents();
        unnamed << unnamedControls(dialog);
        dialog->close();
        delete dialog;
    };
    check(new frmOptions(frame));
    check(new frmInternetOptions(frame, 0));
    check(new frmOpenURL(frame));
    check(new frmAbout(frame));
    check(new frmBlockedURLs(frame));
    // All the unnamed controls are collected first and reported together in one message.
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
}

} // namespace
