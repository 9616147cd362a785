/*
 * Tests ListGestures, which watches a shown list widget and turns the clear button, Delete
 * presses, double-clicks and mouse drags into changes of a FileList. ShownList rebuilds the window
 * around the list with a fixed font and geometry, a window pointer held as a number and an
 * optional drag cursor. It hands ListGestures a GestureWindow of three callbacks: whether the
 * window is busy, resetting the pointer, and the drag cursor. Tests send synthetic mouse events to
 * the viewport and key events to the widget. They then check texts, selection, scroll position,
 * the cursor shown and that no prompt was raised.
 */
#include "filelist/FileList.h"
#include "filelist/ListGestures.h"
#include "procedures/MousePointer.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace veltrano::filelist {
namespace {

// The list as the window holds it (its size and font, one column, the gestures watching it),
// shown so that entries have places on the screen, with the window's pointer as a number and
// the drag cursor the window would hand over.
struct ShownList {
    // Declaration order matters: the window exists before the widget, the widget before the
    // FileList, and both before the gestures that refer to them.
    platform::ScriptedPrompts prompts;
    QWidget window;
    // Parented to the window, so the window deletes it.
    QTreeWidget* widget = new QTreeWidget(&window);
    FileList fileList{*widget};
    int windowPointer = procedures::DefaultPointer;
    std::optional<QCursor> dragCursor;
    // Busy means the window pointer is BusyPointer. The reset callback restores the default
    // pointer but leaves a busy pointer alone. The cursor callback returns the optional drag
    // cursor, which is empty unless a test sets one.
    ListGestures gestures{*widget, fileList,
                          GestureWindow{prompts, [this] { return windowPointer == procedures::BusyPointer; },
                                        [this] {
                                            if (windowPointer != procedures::BusyPointer)
                                                setWindowPointer(procedures::DefaultPointer);
                                        },
                                        [this] { return dragCursor; }}};
    int screenRow = 330;  // between the two scrolling rows unless a test moves it

    ShownList()
    {
        // A fixed bold 9-point font and fixed geometry keep row heights, and so the number of
        // fully visible entries, the same from run to run.
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9);
        font.setBold(true);
        window.setFont(font);
        window.resize(536, 435);
        widget->setGeometry(8, 42, 520, 169);
        widget->setRootIsDecorated(false);
        widget->setSelectionMode(QAbstractItemView::SingleSelection);
        fileList.addColumn(QStringLiteral("PowerPoint File(s)"));
        gestures.watchList();
        // The gestures read the row through this callback on each use, so a test can change
        // screenRow between drags.
        gestures.setScreenRow([this] { return screenRow; });
        window.show();
        // The window is laid out before the first synthetic event arrives.
        QCoreApplication::processEvents();
    }

    // The window's pointer, which the list shows wherever it has none of its own.
    void setWindowPointer(int pointer)
    {
        windowPointer = pointer;
        // Only the window's cursor is set. The list shows it through inheritance whenever the list
        // has no cursor of its own.
        window.setCursor(pointer == procedures::BusyPointer ? Qt::WaitCursor : Qt::ArrowCursor);
    }

    FileList& list() { return fileList; }

    void fill(const QStringList& texts)
    {
        for (const QString& text : texts)
            list().AppendPath(text);
    }

    QStringList texts()
    {
        QStringList result;
        for (int position = 1; position <= list().count(); ++position)
            result << list().textAt(position);
        return result;
    }

    QWidget* viewport() { return widget->viewport(); }

    QPoint centreOf(int position)
    {
        // Positions count from 1, while widget items count from 0. The point is in viewport
        // coordinates, the frame in which events are sent.
        return widget->visualItemRect(widget->topLevelItem(position - 1)).center();
    }

    // Below the last entry: the list's own background.
    QPoint freeArea() { return {20, viewport()->height() - 4}; }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The global position is mapped from the same viewport point, so local and global
        // coordinates of the event agree.
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // A drag move reports no button changing but the left one held. A hover holds none.
    void dragTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void hover(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    void doubleClick(QPoint at)
    {
        press(at);
        release(at);
        // Follows the order a real double-click delivers: press, release, double-click event, then
        // a second release.
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(at);
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Keys go to the tree widget itself, not its viewport.
        QApplication::sendEvent(widget, &event);
    }

    // Presses on an entry, moves over the given entries in turn and lets go.
    void drag(int from, const std::vector<int>& over)
    {
        press(centreOf(from));
        for (const int position : over)
            dragTo(centreOf(position));
        // With no moves the release lands where the press did, which is a plain click.
        release(centreOf(over.empty() ? from : over.back()));
    }

    bool fullyVisible(int position)
    {
        const QRect entry = widget->visualItemRect(widget->topLevelItem(position - 1));
        return viewport()->rect().contains(entry);
    }

    int firstVisible()
    {
        int position = 1;
        // Assumes some entry is fully visible; an empty or unshown list would run past the end.
        while (!fullyVisible(position))
            ++position;
        return position;
    }
};

const QStringList SixFiles{"/d/a.pptx", "/d/b.pptx", "/d/c.pptx", "/d/d.pptx", "/d/e.pptx", "/d/f.pptx"};

// The table shows which gestures remove an entry. The clear button, Delete with or without Shift
// or Ctrl, and a double-click on an entry all do, but none of them act while the window is busy.
// Backspace and the full stop do nothing.
TEST(ListGestures, RemoveGesturesTakeTheSelectedEntryUnlessTheWindowIsBusy)
{
    enum Gesture { ClearList, Delete, ShiftDelete, CtrlDelete, Backspace, Period, DoubleClickOnEntry, DoubleClickBelow };
    const QStringList three{"/a.ppt", "/b.ppt", "/c.ppt"};
    const struct {
        const char* what;
        Gesture gesture;
        bool busy;
        QStringList entries;
        int selected;  // 0: none
        QStringList left;
    } cases[] = {
        {"clear", ClearList, false, three, 2, {}},
        {"clear while busy", ClearList, true, three, 2, three},
        {"clear an empty list", ClearList, false, {}, 0, {}},
        {"delete", Delete, false, three, 2, {"/a.ppt", "/c.ppt"}},
        {"shift+delete", ShiftDelete, false, three, 2, {"/a.ppt", "/c.ppt"}},
        {"ctrl+delete", CtrlDelete, false, three, 3, {"/a.ppt", "/b.ppt"}},
        {"delete while busy", Delete, true, three, 2, three},
        {"delete with nothing selected", Delete, false, three, 0, three},
        {"delete on an empty list", Delete, false, {}, 0, {}},
        {"backspace", Backspace, false, three, 2, three},
        {"the full stop, whose Qt key number is Delete's key code", Period, false, three, 2, three},
        {"double-click an entry", DoubleClickOnEntry, false, three, 1, {"/a.ppt", "/c.ppt"}},
        {"double-click while busy", DoubleClickOnEntry, true, three, 1, three},
        {"double-click an empty list", DoubleClickBelow, false, {}, 0, {}},
    };
    for (const auto& c : cases) {
        ShownList window;
        window.fill(c.entries);
        // Zero means no entry is selected before the gesture.
        if (c.selected)
            window.list().selectAt(c.selected);
        if (c.busy)
            window.setWindowPointer(procedures::BusyPointer);
        switch (c.gesture) {
        case ClearList: window.gestures.PushButton1_Click(); break;
        case Delete: window.key(Qt::Key_Delete); break;
        case ShiftDelete: window.key(Qt::Key_Delete, Qt::ShiftModifier); break;
        case CtrlDelete: window.key(Qt::Key_Delete, Qt::ControlModifier); break;
        case Backspace: window.key(Qt::Key_Backspace); break;
        case Period: window.key(Qt::Key_Period); break;
        // The double-click's press selects entry 2, so entry 2 is removed although entry 1 was
        // selected before.
        case DoubleClickOnEntry: window.doubleClick(window.centreOf(2)); break;
        case DoubleClickBelow: window.doubleClick(window.freeArea()); break;
        }
        EXPECT_EQ(window.texts(), c.left) << c.what;
        EXPECT_TRUE(window.prompts.asked().empty()) << c.what;
        // A gesture must leave a busy pointer busy and otherwise leave the default pointer.
        EXPECT_EQ(window.windowPointer, c.busy ? procedures::BusyPointer : procedures::DefaultPointer) << c.what;
    }
}

TEST(ListGestures, KeysStillReachTheList)
{
    ShownList window;
    window.fill({"/a.ppt", "/b.ppt", "/c.ppt"});
    window.list().selectAt(1);
    // End still moves the selection to the last entry, so keys the gestures do not use reach the
    // list.
    window.key(Qt::Key_End);
    EXPECT_EQ(window.list().selectedPosition(), 3);
    window.key(Qt::Key_Delete);
    EXPECT_EQ(window.texts(), (QStringList{"/a.ppt", "/b.ppt"}));
}

TEST(ListGestures, DraggingExchangesTextsAndNeverShiftsTheEntriesBetween)
{
    const struct {
        const char* what;
        QStringList entries;
        int from;
        std::vector<int> over;
        QStringList after;
        int selected;
    } cases[] = {
        {"straight from 2 onto 5", SixFiles, 2, {5}, {"/d/a.pptx", "/d/e.pptx", "/d/c.pptx", "/d/d.pptx", "/d/b.pptx", "/d/f.pptx"}, 5},
        {"over 3, 4 and 5 in turn", SixFiles, 2, {3, 4, 5}, {"/d/a.pptx", "/d/c.pptx", "/d/d.pptx", "/d/e.pptx", "/d/b.pptx", "/d/f.pptx"}, 5},
        {"up and back down", SixFiles, 4, {3, 2, 3}, {"/d/a.pptx", "/d/b.pptx", "/d/d.pptx", "/d/c.pptx", "/d/e.pptx", "/d/f.pptx"}, 3},
        {"an equal text is passed over",
         {"/a.ppt", "/same.ppt", "/same.ppt", "/c.ppt"}, 2, {3, 4}, {"/a.ppt", "/c.ppt", "/same.ppt", "/same.ppt"}, 4},
        {"onto an equal text only", {"/a.ppt", "/same.ppt", "/same.ppt"}, 3, {2}, {"/a.ppt", "/same.ppt", "/same.ppt"}, 3},
        {"below the last entry", SixFiles, 2, {}, SixFiles, 2},
    };
    for (const auto& c : cases) {
        ShownList window;
        window.fill(c.entries);
        window.press(window.centreOf(c.from));
        for (const int position : c.over)
            window.dragTo(window.centreOf(position));
        // Every case ends with a move into the free area and a release there, which neither
        // exchanges nor changes the selection.
        window.dragTo(window.freeArea());
        window.release(window.freeArea());
        EXPECT_EQ(window.texts(), c.after) << c.what;
        EXPECT_EQ(window.list().selectedPosition(), c.selected) << c.what;
        EXPECT_TRUE(window.prompts.asked().empty()) << c.what;
    }
}

TEST(ListGestures, MovesWithoutTheButtonHeldOrAfterTheReleaseExchangeNothing)
{
    ShownList window;
    window.fill(SixFiles);
    window.hover(window.centreOf(2));
    window.hover(window.centreOf(5));
    // Hovers before and after the drag change nothing, so only the drag's single exchange of b and
    // c remains.
    window.drag(2, {3});
    window.hover(window.centreOf(5));
    EXPECT_EQ(window.texts(), (QStringList{"/d/a.pptx", "/d/c.pptx", "/d/b.pptx", "/d/d.pptx", "/d/e.pptx", "/d/f.pptx"}));
}

TEST(ListGestures, TheDraggedEntryIsTheOneClickedLastAndFollowsItsEntry)
{
    ShownList window;
    window.fill(SixFiles);
    window.drag(2, {});  // a click on b
    // The dragged entry follows b as it moves up to position 1, and b is the text the next moves
    // carry.
    window.list().removeAt(1);  // b moves up to position 1

    // A press that hits no entry raises no item click: the moves carry b along.
    window.press(window.freeArea());
    window.dragTo(window.centreOf(3));
    window.release(window.centreOf(3));
    // Moving onto position 3 exchanges b, now at position 1, with d.
    EXPECT_EQ(window.texts(), (QStringList{"/d/d.pptx", "/d/c.pptx", "/d/b.pptx", "/d/e.pptx", "/d/f.pptx"}));
}

TEST(ListGestures, ARemovedOrClearedDraggedEntryExchangesNothing)
{
    const struct {
        const char* what;
        std::function<void(ShownList&)> takeAway;
        QStringList after;
    } cases[] = {
        {"cleared and filled again",
         [](ShownList& w) {
             w.gestures.PushButton1_Click();
             w.fill({"/x.ppt", "/y.ppt", "/z.ppt", "/w.ppt", "/v.ppt", "/u.ppt"});
         },
         {"/x.ppt", "/y.ppt", "/z.ppt", "/w.ppt", "/v.ppt", "/u.ppt"}},
        {"removed by the Delete key",
         [](ShownList& w) { w.key(Qt::Key_Delete); },
         {"/d/a.pptx", "/d/c.pptx", "/d/d.pptx", "/d/e.pptx", "/d/f.pptx"}},
    };
    for (const auto& c : cases) {
        ShownList window;
        window.fill(SixFiles);
        window.drag(2, {});  // b is the dragged entry and stays selected
        c.takeAway(window);

        window.press(window.freeArea());
        // Once the dragged entry is gone, whether cleared away or deleted, moves over the entries
        // exchange nothing.
        for (const int position : {1, 2, 3, 4, 5})
            window.dragTo(window.centreOf(position));
        window.release(window.freeArea());
        EXPECT_EQ(window.texts(), c.after) << c.what;
        EXPECT_TRUE(window.prompts.asked().empty()) << c.what;
    }
}

TEST(ListGestures, AnExchangeScrollsByOneEntryOnlyAboveOrBelowTheTwoScreenRows)
{
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many << QStringLiteral("/deck%1.pptx").arg(i, 2, 10, QLatin1Char('0'));

    {
        ShownList window;
        window.fill(many);
        int lastVisible = 1;
        // Finds the last fully visible position. Fewer than 20 must fit, so the 40 entries
        // overflow.
        while (window.fullyVisible(lastVisible + 1))
            ++lastVisible;
        ASSERT_LT(lastVisible, 20);

        const struct {
            int screenRow;
            bool scrolls;
        } rows[] = {{330, false}, {305, false}, {364, false}, {365, true}, {700, true}};
        for (const auto& row : rows) {
            // Each row starts from the top, and the drag's exchange puts the dragged text onto the
            // last fully visible entry.
            window.widget->verticalScrollBar()->setValue(0);
            window.screenRow = row.screenRow;
            window.drag(lastVisible - 1, {lastVisible});
            EXPECT_EQ(window.fullyVisible(lastVisible + 1), row.scrolls) << row.screenRow;
            EXPECT_EQ(window.firstVisible(), row.scrolls ? 2 : 1) << row.screenRow;
        }

        // The release lands where the pointer is, over another entry once the list scrolled: the
        // dragged text stays selected.
        window.widget->verticalScrollBar()->setValue(0);
        window.screenRow = 400;
        const QPoint onLastVisible = window.centreOf(lastVisible);
        window.list().selectAt(lastVisible - 1);
        window.press(window.centreOf(lastVisible - 1));
        window.dragTo(onLastVisible);
        window.release(onLastVisible);
        EXPECT_EQ(window.firstVisible(), 2);
        // The dragged text now sits at lastVisible.
        EXPECT_EQ(window.list().selectedPosition(), lastVisible);

        // Onto the entry that the list's lower edge cuts: between the rows nothing scrolls.
        window.widget->verticalScrollBar()->setValue(0);
        window.screenRow = 330;
        // The entry below the last fully visible one is only partly shown, and the drag targets
        // the visible part's centre.
        const QRect cut = window.widget->visualItemRect(window.widget->topLevelItem(lastVisible))
                              .intersected(window.viewport()->rect());
        ASSERT_FALSE(cut.isEmpty());
        window.press(window.centreOf(lastVisible));
        window.dragTo(cut.center());
        window.release(cut.center());
        EXPECT_EQ(window.widget->verticalScrollBar()->value(), 0);
        // The exchange happened, so the selection moved to the cut entry, yet the row lies between
        // the two thresholds and nothing scrolled.
        EXPECT_EQ(window.list().selectedPosition(), lastVisible + 1);

        // A move that exchanged nothing never scrolls, however low the pointer.
        window.widget->verticalScrollBar()->setValue(0);
        // Making both texts equal means the move exchanges nothing.
        window.list().setTextAt(lastVisible, window.list().textAt(lastVisible - 1));
        window.screenRow = 700;
        window.drag(lastVisible - 1, {lastVisible});
        EXPECT_EQ(window.firstVisible(), 1);
    }
    {
        ShownList window;
        window.fill(many);
        window.list().makeVisible(40);
        const int top = window.firstVisible();
        // Scrolled to the end, there is room above to scroll up.
        ASSERT_GT(top, 2);
        window.screenRow = 400;
        window.drag(top + 1, {top});
        EXPECT_EQ(window.firstVisible(), top);
        window.screenRow = 304;
        window.drag(top + 1, {top});
        // Row 400 leaves the list in place after an upward exchange, while row 304 scrolls it up
        // by one entry.
        EXPECT_EQ(window.firstVisible(), top - 1);
    }
}

TEST(ListGestures, TheFirstAndLastEntriesNeverAskForAPlaceBeyondTheList)
{
    ShownList window;
    window.fill({"/a.ppt", "/b.ppt", "/c.ppt"});
    window.screenRow = 0;
    window.drag(2, {1});
    window.screenRow = 5000;
    window.drag(2, {3});
    // Row 0 with an exchange onto entry 1, and row 5000 onto entry 3, ask to scroll past the ends.
    // The list stays at the top and no prompt appears.
    EXPECT_EQ(window.texts(), (QStringList{"/b.ppt", "/c.ppt", "/a.ppt"}));
    EXPECT_TRUE(window.prompts.asked().empty());
    EXPECT_EQ(window.firstVisible(), 1);
}

TEST(ListGestures, TheListShowsTheDragCursorFromTheClickToTheRelease)
{
    QImage grip(32, 32, QImage::Format_ARGB32);
    grip.fill(Qt::black);
    ShownList window;
    window.dragCursor = QCursor(QPixmap::fromImage(grip), 16, 16);
    window.fill(SixFiles);
    // The list pointer reads 0 before any press, 99 while the button is held, and 1 after the
    // release.
    EXPECT_EQ(window.gestures.listPointer(), 0);

    window.press(window.centreOf(2));
    EXPECT_EQ(window.gestures.listPointer(), 99);
    // During the drag the list shows the 32-pixel bitmap cursor handed over by the window.
    EXPECT_EQ(window.widget->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window.widget->cursor().pixmap().size(), QSize(32, 32));
    window.dragTo(window.centreOf(3));
    EXPECT_EQ(window.widget->cursor().shape(), Qt::BitmapCursor);

    window.release(window.centreOf(3));
    EXPECT_EQ(window.gestures.listPointer(), 1);
    // After the release the list drops its own cursor, so the window's cursor shows through, the
    // busy one included.
    EXPECT_EQ(window.widget->cursor().shape(), Qt::ArrowCursor);
    // The list shows the window's pointer again, the hourglass of a run included.
    window.setWindowPointer(procedures::BusyPointer);
    EXPECT_EQ(window.widget->cursor().shape(), Qt::WaitCursor);
}

TEST(ListGestures, WithoutADragCursorTheDragWorksWithTheOrdinaryPointer)
{
    ShownList window;
    window.fill(SixFiles);
    window.press(window.centreOf(1));
    // With no drag cursor given, the list keeps the ordinary arrow, and the drag still exchanges
    // the first two texts.
    EXPECT_EQ(window.widget->cursor().shape(), Qt::ArrowCursor);
    window.dragTo(window.centreOf(2));
    window.release(window.centreOf(2));
    EXPECT_EQ(window.texts().mid(0, 2), (QStringList{"/d/b.pptx", "/d/a.pptx"}));
    EXPECT_TRUE(window.prompts.asked().empty());
}

TEST(ListGestures, TheDragGoesOnWhileTheWindowIsBusy)
{
    ShownList window;
    window.fill(SixFiles);
    window.setWindowPointer(procedures::BusyPointer);
    window.drag(1, {2});
    // A busy window blocks the remove gestures but not dragging, and the busy pointer survives the
    // release.
    EXPECT_EQ(window.texts().mid(0, 2), (QStringList{"/d/b.pptx", "/d/a.pptx"}));
    EXPECT_EQ(window.windowPointer, procedures::BusyPointer);
}

}  // namespace
}  // namespace veltrano::filelist
