#pragma once
// A frame in a temporary program folder, with the loopback server, message boxes
// answered by a recorder, and the web engine on an off-the-record profile.

#include "engine/BrowserProfile.h"
#include "engine/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "frame/CommandSet.h"
#include "frame/MainMenu.h"
#include "frame/frmMain.h"
#include "support/HttpServer.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"
#include "support/Wait.h"

#include <QApplication>
#include <QMenu>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BrowserProfile::setOffTheRecord(true);
        makeFrame();
    }
    void makeFrame()
    {
        frame = new frmMain;
        frame->resize(1000, 700);
        frame->show();
    }
    void TearDown() override
    {
        if (frame) {
            for (frmBrowser* w : frame->BrowserWindows())
                delete w;
            delete frame;
        }
        // Guarded: deleting a window deletes its own top-level children (a viewer's menus).
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget>& w : windows)
            if (w && w->objectName().startsWith(QLatin1String("frm")))
                delete w;
        QCoreApplication::processEvents();
    }

    // Runs the event loop until the condition holds (or 20 s passed).
    template <typename F>
    static bool waitFor(F condition, int timeoutMs = 20000)
    {
        return test_support::runUntil(condition, timeoutMs);
    }

    bool waitForTitle(frmBrowser* w, const QString& title)
    {
        return waitFor([&] { return w && w->windowTitle() == title; });
    }

    // Serves a page titled title at path, opens it in a new window and waits for
    // its title; the window, or null when it never got there.
    frmBrowser* openPage(const QByteArray& path, const QString& title, WindowState windowState)
    {
        server.serveHtml(path, "<title>" + title.toUtf8() + "</title><body>" + path + "</body>");
        frame->NewBrowserWindow(server.url(QString::fromLatin1(path)), windowState);
        frmBrowser* w = frame->BrowserWindows().isEmpty() ? nullptr : frame->BrowserWindows().last();
        return w && waitForTitle(w, title) ? w : nullptr;
    }

    test_support::TempProgramFolder folder;
    test_support::MessageBoxRecorder boxes{MessageBox::No};
    test_support::HttpServer server;
    QPointer<frmMain> frame;
};
