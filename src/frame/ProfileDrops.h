#pragma once
// Profiles dropped on the frame: a first file ending in ".cvp" is opened as the
// frame's profile; other files are let through to the drop, to be refused there
// with a beep. Watches the frame's drag and drop events (the frame accepts drops).

#include <QObject>

class ProfileHost;

class ProfileDrops : public QObject
{
    Q_OBJECT
public:
    // frame: the widget dropped on, host: what the profile opens in.
    ProfileDrops(QWidget* frame, ProfileHost& host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProfileHost& m_host;
};
