/*
 * Routes Qt's log messages into a list while a MessageCatcher lives, still forwarding each one to
 * whichever handler was installed before it.
 */
#include "support/DirectHandlers.h"

#include <QtGlobal>

namespace test_support {

namespace {
QStringList* g_caught = nullptr;
QtMessageHandler g_previous = nullptr;

void catchMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_caught)
        *g_caught << message;
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

MessageCatcher::MessageCatcher()
{
    g_caught = new QStringList;
    g_previous = qInstallMessageHandler(catchMessage);
}

MessageCatcher::~MessageCatcher()
{
    // Puts the earlier handler back before freeing the list, so no message reaches catchMessage
    // while the list is gone.
    qInstallMessageHandler(g_previous);
    delete g_caught;
    g_caught = nullptr;
    g_previous = nullptr;
}

QStringList MessageCatcher::messages() const
{
    return g_caught ? *g_caught : QStringList();
}

} // namespace test_support
