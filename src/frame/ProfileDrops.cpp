#include "frame/ProfileDrops.h"

#include "profiles/ProfileCommands.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

ProfileDrops::ProfileDrops(QWidget* frame, ProfileHost& host)
    : QObject(frame)
    , m_host(host)
{
    frame->setAcceptDrops(true);
    frame->installEventFilter(this);
}

bool ProfileDrops::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Only a first file ending in ".cvp" gets the copy effect; other files are
        // let through too, so that their drop can be refused with a beep.
        if (!drag->mimeData()->hasUrls()) {
            drag->ignore();
            return true;
        }
        if (ProfileDragEffect(drag->mimeData()) == Qt::CopyAction) {
            drag->setDropAction(Qt::CopyAction);
        } else {
            // Not the copy effect; any other the source allows, so the drop arrives.
            const Qt::DropActions others = drag->possibleActions() & ~Qt::CopyAction;
            if (!others) {
                drag->ignore();
                return true;
            }
            drag->setDropAction(others & Qt::LinkAction ? Qt::LinkAction : Qt::MoveAction);
        }
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Never the proposed action: a Shift drop proposes a move, and the source
        // would delete the profile the user dropped.
        const Qt::DropAction effect = ProfileDropEffect(DropProfile(drop->mimeData(), m_host));
        drop->setDropAction(effect);
        drop->setAccepted(effect != Qt::IgnoreAction);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
