#pragma once
// Stands in for the frame: records the windows the profile code opens and the
// cascades, in the order they happen.

#include "profiles/ProfileHost.h"

#include <QStringList>
#include <QWidget>

class FakeProfileHost : public ProfileHost
{
public:
    void openWindow(const QString& address) override { events << QStringLiteral("open ") + address; }
    void cascadeWindows() override { events << QStringLiteral("cascade"); }
    QWidget* messageParent() override { return &parent; }

    QStringList events;
    QWidget parent;
};
