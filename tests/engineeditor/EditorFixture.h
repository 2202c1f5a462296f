/*
 * Sets up an Engine List Editor test on a throw-away program folder. open writes the engine file,
 * installs an input-box responder that logs each request and answers from a queue, then shows and
 * activates the window and looks up its two lists. Tests queue answers before any action that
 * asks, then check asked, the recorded boxes and beeps, and the file bytes. Calling open again
 * replaces the window and the responder, while the recorders keep what they logged.
 */
#pragma once
// The Engine List Editor on a file of a throw-away program folder, shown and
// active, with message boxes, input boxes and beeps answered and recorded.

#include "engineeditor/InputBox.h"
#include "engineeditor/frmEngineListEditor.h"
#include "support/Recorders.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

class EditorFixture : public ::testing::Test
{
protected:
    // Three engines, one of them without an address, and two terms.
    static QByteArray standardFile()
    {
        // Count=4 names four engines, but [Engine URLs] has only three addresses, keyed in lower
        // case: URL1=Web finds web=, and broken finds nothing. Item1 is an empty term between two
        // real ones.
        return "[Data]\r\nSearchSelection=2\r\n"
               "[Engines]\r\nCount=4\r\nURL1=Web\r\nURL2=broken\r\nURL3=news\r\nURL4=maps\r\n"
               "[Engine URLs]\r\nweb=https://w/?q=<SearchString>\r\nnews=https://n/<SearchString>\r\n"
               "maps=https://m/?where=<SearchString>\r\n"
               "[RecentSearches]\r\nItem0=alpha\r\nItem1=\r\nItem2=beta\r\n";
    }

    void open(const QByteArray& file = standardFile())
    {
        folder.write(QStringLiteral("AppData/SearchEngines.ini"), file);
        // Each request is appended to asked. Queued answers are used first in, first out, and an
        // empty queue answers with an empty string.
        InputBox::setResponder([this](const InputBox::Request& r) {
            asked.push_back(r);
            if (answers.empty())
                return QString();
            const QString a = answers.front();
            answers.pop_front();
            return a;
        });
        window = std::make_unique<frmEngineListEditor>();
        window->show();
        window->activateWindow();
        // Waiting for activation lets the real key and mouse events that follow reach this window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        engines = window->findChild<QTreeWidget*>(QStringLiteral("lvSearchEngines"));
        recent = window->findChild<QListWidget*>(QStringLiteral("lstRecentSearches"));
        ASSERT_TRUE(engines && recent);
    }

    void TearDown() override
    {
        // The window goes first, while the responder that captures this fixture is still set, and
        // only then is the responder cleared, so no later test reaches a finished fixture.
        window.reset();
        InputBox::setResponder({});
    }

    QByteArray fileContent() const { return folder.read(QStringLiteral("AppData/SearchEngines.ini")); }
    template <class T>
    T* child(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Row and term centers are in viewport coordinates, so clickRow and clickTerm send their
    // clicks to each list's viewport.
    QPoint rowCenter(int row) const { return engines->visualItemRect(engines->topLevelItem(row)).center(); }
    QPoint termCenter(int row) const { return recent->visualItemRect(recent->item(row)).center(); }
    void clickRow(int row) { QTest::mouseClick(engines->viewport(), Qt::LeftButton, {}, rowCenter(row)); }
    void clickTerm(int row) { QTest::mouseClick(recent->viewport(), Qt::LeftButton, {}, termCenter(row)); }
    QStringList names() const
    {
        QStringList list;
        for (const SearchEngine& e : window->Engines())
            list << e.name;
        return list;
    }

    test_support::TempProgramFolder folder;
    test_support::MessageBoxRecorder boxes;
    test_support::SoundRecorder sounds;
    std::deque<QString> answers;
    std::vector<InputBox::Request> asked;
    std::unique_ptr<frmEngineListEditor> window;
    QTreeWidget* engines = nullptr;
    QListWidget* recent = nullptr;
};
