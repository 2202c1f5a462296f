#pragma once
// Some signals hand their handlers an object that lives only as long as the emit:
// a decision the sender reads back once the handlers have run. A queued handler
// would get it after it is gone, so Qt must refuse to queue one.
//
// emitWithQueuedHandler connects one direct and one queued handler to the signal,
// emits through emitIt, and then lets run every call queued until that moment (a
// call of our own, queued after the emit, runs after any the emit queued): what
// the queued handler got by then it would ever get.

#include "support/Wait.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>

namespace test_support {

// Collects the messages Qt logs while it lives (and passes them on).
class MessageCatcher
{
public:
    MessageCatcher();
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;
    QStringList messages() const;
};

struct QueuedOutcome {
    bool directRan = false;   // the emit reached the direct handler
    int queuedCalls = 0;      // calls the queued handler received
    QStringList messages;     // what Qt logged meanwhile
};

template <typename Sender, typename Signal, typename Emit>
QueuedOutcome emitWithQueuedHandler(Sender* sender, Signal signal, Emit emitIt)
{
    QueuedOutcome outcome;
    QObject context;
    MessageCatcher catcher;
    QObject::connect(sender, signal, &context, [&](auto&&...) { outcome.directRan = true; }, Qt::DirectConnection);
    QObject::connect(sender, signal, &context, [&](auto&&...) { ++outcome.queuedCalls; }, Qt::QueuedConnection);
    emitIt();
    bool drained = false;
    QMetaObject::invokeMethod(&context, [&] { drained = true; }, Qt::QueuedConnection);
    waitUntil([&] { return drained; });
    outcome.messages = catcher.messages();
    return outcome;
}

} // namespace test_support
