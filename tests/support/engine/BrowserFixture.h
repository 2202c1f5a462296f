#pragma once
// A WebBrowser in a plain shown widget on the shared off-the-record profile, a
// loopback server for its pages and a throw-away program folder for Settings.ini.

#include "support/HttpServer.h"
#include "support/TempProgramFolder.h"

#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "support/Wait.h"

using test_support::waitUntil;

class WebBrowser;

class BrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Navigates the browser and waits for DocumentComplete.
    bool open(const QByteArray& path);
    // Runs script in the page (in the application's script world) and waits for its result.
    QVariant js(const QString& script);

    std::unique_ptr<test_support::TempProgramFolder> m_folder;
    test_support::HttpServer m_server;
    std::unique_ptr<QWidget> m_window;
    WebBrowser* m_browser = nullptr;
};
