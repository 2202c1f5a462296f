#include "support/engine/PageScript.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

namespace test_support {

QVariant js(QWebEnginePage* page, const QString& script, quint32 worldId, int timeoutMs)
{
    // The result may come after the wait gave up: it then lands in state that
    // outlives this call instead of in a returned stack frame.
    struct State {
        QVariant result;
        bool done = false;
        QPointer<QEventLoop> loop;
    };
    const auto state = std::make_shared<State>();
    QEventLoop loop;
    state->loop = &loop;
    page->runJavaScript(script, worldId, [state](const QVariant& v) {
        state->result = v;
        state->done = true;
        if (state->loop)
            state->loop->quit();
    });
    if (!state->done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return state->result;
}

} // namespace test_support
