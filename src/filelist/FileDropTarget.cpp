/*
 * Lets the tree widget take drags from outside by filtering the events of its viewport. The target
 * is parented to the widget, so it goes when the widget goes. Drag enter and drag move events ask
 * dragOver which effect to show, and a drop event passes the data to drop. Both kinds of event are
 * consumed, so the widget's own drop handling never sees them.
 */
#include "filelist/FileDropTarget.h"

#include <QDropEvent>
#include <QTreeWidget>

namespace veltrano::filelist {

FileDropTarget::FileDropTarget(QTreeWidget& list) : QObject(&list)
{
    list.setAcceptDrops(true);
    list.viewport()->setAcceptDrops(true);
    list.viewport()->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event types.
        auto* over = static_cast<QDragMoveEvent*>(event);
        const int offered = static_cast<int>(over->proposedAction());
        // With no dragOver set, every drag is refused.
        const int effect = dragOver ? dragOver(*over->mimeData(), offered) : 0;
        if (effect == 0) {
            over->setDropAction(Qt::IgnoreAction);
            over->ignore();
        } else {
            over->setDropAction(static_cast<Qt::DropAction>(effect));
            over->accept();
        }
        // Returning true keeps the event from reaching the widget's own drag handling.
        return true;
    }
    case QEvent::Drop: {
        auto* dropped = static_cast<QDropEvent*>(event);
        // The drop is accepted before drop runs, so the source sees its proposed action taken
        // whatever drop then does.
        dropped->acceptProposedAction();
        if (drop)
            drop(*dropped->mimeData());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace veltrano::filelist
