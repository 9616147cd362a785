#include "filelist/ListGestures.h"

#include "procedures/NumberedProcedure.h"
#include "procedures/ProgramEnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

namespace veltrano::filelist {

namespace {

constexpr int DeleteKeyCode = 46;

// Rows of the screen above and below which a drag that exchanged scrolls the list by one entry.
constexpr int ScrollUpAbove = 305;
constexpr int ScrollDownFrom = 365;

// The key code the procedure sees. Only Delete matters to it, and Qt's own numbers for other keys
// may collide with that code ('.' is 46 too), so every other key arrives as 0.
int keyCodeOf(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Delete ? DeleteKeyCode : 0;
}

}  // namespace

ListGestures::ListGestures(QTreeWidget& widget, FileList& list, GestureWindow window)
    : widget_(widget), list_(list), window_(std::move(window)), screenRow_([] { return QCursor::pos().y(); })
{
}

void ListGestures::watchList()
{
    widget_.installEventFilter(this);
    widget_.viewport()->installEventFilter(this);
    // Moves with no button held count too: they reset the window's pointer.
    widget_.viewport()->setMouseTracking(true);
    // The item click comes with the press, after the list has selected the pressed entry.
    connect(&widget_, &QTreeWidget::itemPressed, this,
            [this] { procedures::runEventProcedure(window_.prompts, [this] { ListView1_ItemClick(); }); });
}

bool ListGestures::eventFilter(QObject* watched, QEvent* event)
{
    platform::Prompts& prompts = window_.prompts;
    if (watched == &widget_) {
        if (event->type() == QEvent::KeyPress) {
            const int keyCode = keyCodeOf(*static_cast<QKeyEvent*>(event));
            procedures::runEventProcedure(prompts, [&] { ListView1_KeyDown(keyCode); });
        }
        return false;  // the list still handles every key as it would otherwise
    }
    // Once the pointer moves with the button down, the press belongs to the drag: the list sees
    // neither those moves nor the release, so it does not select or scroll by itself, nor select the
    // entry that scrolled under the pointer when the button comes up.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressTakenByDrag_ = false;
        procedures::runEventProcedure(prompts, [this] { ListView1_MouseDown(); });
        return false;
    case QEvent::MouseMove: {
        const QPoint point = widget_.viewport()->mapTo(&widget_, static_cast<QMouseEvent*>(event)->position().toPoint());
        procedures::runEventProcedure(prompts, [&] { ListView1_MouseMove(point); });
        pressTakenByDrag_ = pressTakenByDrag_ || ListButtonDown;
        return ListButtonDown;
    }
    case QEvent::MouseButtonRelease: {
        const bool taken = pressTakenByDrag_;
        pressTakenByDrag_ = false;
        procedures::runEventProcedure(prompts, [this] { ListView1_MouseUp(); });
        return taken;
    }
    case QEvent::MouseButtonDblClick:
        procedures::runEventProcedure(prompts, [this] { ListView1_DblClick(); });
        return false;
    default:
        return false;
    }
}

void ListGestures::PushButton1_Click()
{
    procedures::runNumberedProcedure({{100, [this] {
                                    if (!window_.showsBusyPointer())
                                        list_.clear();
                                }}},
                              window_.prompts, LocationClearList);
}

void ListGestures::removeSelectedUnlessBusy()
{
    if (window_.showsBusyPointer() || list_.count() == 0)
        return;
    if (const std::optional<int> selected = list_.selectedPosition())
        list_.removeAt(*selected);
}

void ListGestures::ListView1_KeyDown(int keyCode)
{
    if (keyCode == DeleteKeyCode)
        removeSelectedUnlessBusy();
}

void ListGestures::ListView1_DblClick()
{
    removeSelectedUnlessBusy();
}

void ListGestures::ListView1_MouseDown()
{
    ListButtonDown = true;
}

void ListGestures::setListPointer(int pointer, const std::optional<QCursor>& cursor)
{
    listPointer_ = pointer;
    if (cursor)
        widget_.setCursor(*cursor);
    else
        widget_.unsetCursor();  // the window's pointer shows through, the hourglass included
}

void ListGestures::ListView1_ItemClick()
{
    setListPointer(DragPointer, window_.loadDragCursor());
    widget_.setDragEnabled(false);  // the list starts no drag and drop of its own
    const std::optional<int> selected = list_.selectedPosition();
    DragItem = selected ? QPersistentModelIndex(widget_.model()->index(*selected - 1, 0)) : QPersistentModelIndex();
}

// Selecting makes the list scroll to the selected entry by itself; in a drag only the two screen
// rows decide whether the list scrolls.
void ListGestures::selectWithoutScrolling(int position)
{
    const bool autoScroll = widget_.hasAutoScroll();
    widget_.setAutoScroll(false);
    list_.selectAt(position);
    widget_.setAutoScroll(autoScroll);
}

std::optional<int> ListGestures::dragItemPosition() const
{
    if (!DragItem.isValid())
        return std::nullopt;  // its entry was removed or the list cleared
    return DragItem.row() + 1;
}

void ListGestures::ListView1_MouseMove(QPoint point)
{
    window_.pointerToDefaultUnlessBusy();
    if (!ListButtonDown)
        return;
    HitItem = list_.entryAt(point);
    const std::optional<int> dragged = dragItemPosition();
    if (HitItem && dragged) {
        const QString draggedText = list_.textAt(*dragged);
        const QString hitText = list_.textAt(*HitItem);
        if (draggedText != hitText) {
            list_.setTextAt(*dragged, hitText);
            list_.setTextAt(*HitItem, draggedText);
            selectWithoutScrolling(*HitItem);
            DragItem = QPersistentModelIndex(widget_.model()->index(*HitItem - 1, 0));
            const int screenRow = screenRow_();
            if (screenRow < ScrollUpAbove && *HitItem >= 2)
                list_.makeVisible(*HitItem - 1);
            else if (screenRow >= ScrollDownFrom && *HitItem + 1 <= list_.count())
                list_.makeVisible(*HitItem + 1);
        }
    }
    HitItem.reset();
}

void ListGestures::ListView1_MouseUp()
{
    ListButtonDown = false;
    setListPointer(ArrowPointer, std::nullopt);
}

}  // namespace veltrano::filelist
