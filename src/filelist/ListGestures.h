#pragma once

#include <QString>

#include "filelist/FileList.h"

#include <QCursor>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <functional>
#include <optional>

class QTreeWidget;

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::filelist {

// Where Clear List's error report says it failed. The date is part of the text.
inline const QString LocationClearList = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton1_Click ");

// What the gestures need of the main window.
struct GestureWindow {
    platform::Prompts& prompts;
    // True while the window shows the hourglass of a run or a folder intake.
    std::function<bool()> showsBusyPointer;
    // The window's own pointer back to the arrow unless it shows the hourglass.
    std::function<void()> pointerToDefaultUnlessBusy;
    // The drag cursor from drag.ico beside the program; none when it is missing or unreadable.
    std::function<std::optional<QCursor>()> loadDragCursor;
};

// The pointer's vertical position on the screen, in pixels from the top.
using ScreenRow = std::function<int()>;

// Editing the list by hand: Clear List, removing the selected entry by the Delete key or a
// double-click, and reordering by dragging an entry over others, which exchanges texts.
class ListGestures : public QObject {
public:
    // The list's own pointer: its ordinary one until the first drag, the drag cursor while an entry
    // is dragged, the arrow after.
    enum ListPointer : int { OrdinaryPointer = 0, ArrowPointer = 1, DragPointer = 99 };

    ListGestures(QTreeWidget& widget, FileList& list, GestureWindow window);

    // Routes the list's press, move, release, double-click and key events to the procedures below.
    void watchList();

    void PushButton1_Click();
    void ListView1_KeyDown(int keyCode);
    void ListView1_DblClick();
    void ListView1_MouseDown();
    void ListView1_ItemClick();
    // point: the pointer in the list widget's own coordinates.
    void ListView1_MouseMove(QPoint point);
    void ListView1_MouseUp();

    // Where the automatic scrolling reads the pointer's screen row; tests put their own here.
    void setScreenRow(ScreenRow screenRow) { screenRow_ = std::move(screenRow); }
    int listPointer() const { return listPointer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeSelectedUnlessBusy();
    void setListPointer(int pointer, const std::optional<QCursor>& cursor);
    void selectWithoutScrolling(int position);
    std::optional<int> dragItemPosition() const;

    QTreeWidget& widget_;
    FileList& list_;
    GestureWindow window_;
    ScreenRow screenRow_;
    bool ListButtonDown = false;
    // Follows its entry as others are removed before it, and lets go once that entry is removed.
    QPersistentModelIndex DragItem;
    std::optional<int> HitItem;
    int listPointer_ = OrdinaryPointer;
    bool pressTakenByDrag_ = false;
};

}  // namespace veltrano::filelist
