/*
 * Tests how the program picks its drawing path. A table of situations goes through
 * EngineDrawing::decide. A page test then checks that, with the engine's graphics card use off,
 * pages draw in software and a page's colour reaches its view.
 */
#include "engine/EngineDrawing.h"

#include "support/engine/PageFixture.h"
#include "support/HttpServer.h"

#include <QImage>
#include <QQuickWindow>
#include <QWebEngineView>

using EngineDrawing::Path;

TEST(EngineDrawing, DrawsInSoftwareUnlessGraphicsHardwareDrawsOpenGl)
{
    // Each situation holds, in order: whether the user chose, whether the engine is told not to
    // use the card, whether OpenGL is present, and the renderer's name.
    struct Case {
        const char* name;
        EngineDrawing::Situation situation;
        Path expected;
    };
    const QString intel = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
    const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    const Case cases[] = {
        {"graphics card", {false, false, true, intel}, Path::Hardware},
        {"another card", {false, false, true, QStringLiteral("AMD Radeon RX 6600 (radeonsi, navi23)")}, Path::Hardware},
        {"llvmpipe", {false, false, true, llvmpipe}, Path::Software},
        {"softpipe", {false, false, true, QStringLiteral("softpipe")}, Path::Software},
        {"old swrast", {false, false, true, QStringLiteral("Software Rasterizer")}, Path::Software},
        {"SwiftShader", {false, false, true, QStringLiteral("Google SwiftShader")}, Path::Software},
        {"no OpenGL at all", {false, false, false, QString()}, Path::Software},
        {"engine told not to use the card", {false, true, true, intel}, Path::Software},
        {"the user chose, even on llvmpipe", {true, false, true, llvmpipe}, Path::UserChoice},
        {"the user chose, engine's card off", {true, true, true, intel}, Path::UserChoice},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineDrawing::decide(c.situation), c.expected) << c.name;
}

// The test program sets the drawing up as the program does; with the engine's
// graphics card use off (as the tests run it) the pages draw in software, and
// a page's own colour must reach its view.
TEST_F(PageFixture, PagesDrawInSoftwareWhenTheEngineDoesNotUseTheGraphicsCard)
{
    // The software expectation below rests on this flag, so its absence stops the test.
    ASSERT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu"));
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));

    test_support::HttpServer server;
    // With margin 0 the background fills the view, so its middle pixel is page colour.
    server.serveHtml("/", "<html><body style='margin:0;background:#13a57c'></body></html>");
    TestWindow w = openWindow();
    ASSERT_TRUE(load(w.page, QUrl(server.url())));
    const QColor expected(0x13, 0xa5, 0x7c);
    QColor seen;
    // The view is grabbed again and again, since early grabs may be null or not yet painted. seen
    // keeps the last colour for the failure message.
    const bool drawn = test_support::runUntil([&] {
        const QImage image = w.view->grab().toImage();
        if (image.isNull())
            return false;
        seen = image.pixelColor(image.width() / 2, image.height() / 2);
        return seen == expected;
    });
    EXPECT_TRUE(drawn) << "the middle of the view is " << seen.name().toStdString();
}
