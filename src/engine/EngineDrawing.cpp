#include "engine/EngineDrawing.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace EngineDrawing {

bool isSoftwareRenderer(const QString& renderer)
{
    static const char* const names[] = {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer"};
    for (const char* name : names)
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

Path decide(const Situation& s)
{
    if (s.userChose)
        return Path::UserChoice;
    // With the engine's graphics card use off, its pictures are drawn in software
    // already; OpenGL on our side would only add a copy.
    if (s.engineGpuOff || !s.openGlAvailable || isSoftwareRenderer(s.openGlRenderer))
        return Path::Software;
    return Path::Hardware;
}

namespace {

bool engineGpuOff()
{
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu"))
        return true;
    // The engine also takes switches from the command line, those after --webEngineArgs.
    const QStringList args = QCoreApplication::arguments();
    const qsizetype from = args.indexOf(QStringLiteral("--webEngineArgs"));
    return from >= 0 && args.indexOf(QStringLiteral("--disable-gpu"), from + 1) > from;
}

// Asks OpenGL who draws for it. Only reached when the engine may use the
// graphics card: the context costs a few milliseconds with a driver.
void probeOpenGl(Situation& s)
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        s.openGlAvailable = false;
        return;
    }
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    s.openGlRenderer = QString::fromLatin1(renderer ? renderer : "");
    context.doneCurrent();
}

} // namespace

Path choose()
{
    Situation s;
    s.userChose = !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE")
               || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
    s.engineGpuOff = engineGpuOff();
    if (!s.userChose && !s.engineGpuOff)
        probeOpenGl(s);
    const Path path = decide(s);
    if (path == Path::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return path;
}

} // namespace EngineDrawing
