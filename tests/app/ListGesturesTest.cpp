/*
 * Drives the file list's mouse and keyboard gestures through a shown main window and checks their
 * effect on the entries, the selection, the scrolling and the list's pointer. ShownWindow loads
 * and shows the window and turns pixel positions into list positions. It sends raw mouse and key
 * events to the list, and it sets the screen row used to decide scrolling during a drag. Each test
 * fills the list through the file list model, sends a sequence of events in the order Qt would
 * deliver them, and reads the texts back by 1-based position. Most cases also check that no prompt
 * was asked.
 */
#include "BesideProgram.h"
#include "app/Form1.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace veltrano::app {
namespace {

// The window with its list column, shown so that entries have places on the screen.
struct ShownWindow {
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::RecordingAutomation automation;
    Form1 form{Services{prompts, shell, settings, automation.registry}};
    // Read through the callback set in the constructor, so a test can change it between drags to
    // move the pointer's row on the screen.
    int screenRow = 330;  // between the two scrolling rows unless a test moves it

    ShownWindow()
    {
        // Form_Load must succeed before the gestures are configured; the prompts it raised are
        // then cleared, so later checks of asked() see only the test's own gestures.
        EXPECT_TRUE(form.Form_Load());
        prompts.clear();
        form.listGestures().setScreenRow([this] { return screenRow; });
        // The window has to be shown and its events processed before visualItemRect gives real
        // places for the entries.
        form.show();
        QCoreApplication::processEvents();
    }

    filelist::FileList& list() { return form.fileList(); }

    void fill(const QStringList& texts)
    {
        for (const QString& text : texts)
            list().AppendPath(text);
    }

    QStringList texts()
    {
        QStringList result;
        // The positions are 1-based and run through count() inclusive.
        for (int position = 1; position <= list().count(); ++position)
            result << list().textAt(position);
        return result;
    }

    QWidget* viewport() { return form.ListView1->viewport(); }

    QPoint centreOf(int position)
    {
        // Converts the 1-based list position into the widget's 0-based item index.
        return form.ListView1->visualItemRect(form.ListView1->topLevelItem(position - 1)).center();
    }

    // Below the last entry: the list's own background.
    QPoint freeArea() { return {20, viewport()->height() - 4}; }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The point is in viewport coordinates, and the global position is derived from it so the
        // two agree.
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void dragTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void hover(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    void doubleClick(QPoint at)
    {
        press(at);
        release(at);
        // A double-click is sent as press, release, double-click and release, the order Qt
        // delivers them; the handler therefore also sees a full click first.
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(at);
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Keys go to the list widget and not to its viewport, since the list takes keyboard focus.
        QApplication::sendEvent(form.ListView1, &event);
    }

    // Presses on an entry, moves over the given entries in turn and lets go.
    void drag(int from, const std::vector<int>& over)
    {
        press(centreOf(from));
        for (const int position : over)
            dragTo(centreOf(position));
        // With no entries to pass over, the release lands on the pressed entry, which makes
        // drag(n, {}) a plain click on n.
        release(centreOf(over.empty() ? from : over.back()));
    }

    bool fullyVisible(int position)
    {
        // An entry counts only when its whole rectangle is inside the viewport; an entry cut by
        // the lower edge does not count.
        const QRect entry = form.ListView1->visualItemRect(form.ListView1->topLevelItem(position - 1));
        return viewport()->rect().contains(entry);
    }

    int firstVisible()
    {
        int position = 1;
        // Counts up from 1 until an entry is fully inside the viewport.
        while (!fullyVisible(position))
            ++position;
        return position;
    }
};

// drag.ico beside the program.
struct DragCursorFile : FileBesideProgram {
    explicit DragCursorFile(const QByteArray& content) : FileBesideProgram("drag.ico", content) {}
};

QByteArray iconFile(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // ICO writing goes through Qt's image plugins; a failure is recorded but the empty bytes are
    // still returned.
    EXPECT_TRUE(image.save(&buffer, "ICO"));
    return bytes;
}

// Six distinct texts, so every exchange shows up in the order that is read back.
const QStringList SixFiles{"/d/a.pptx", "/d/b.pptx", "/d/c.pptx", "/d/d.pptx", "/d/e.pptx", "/d/f.pptx"};

TEST(ListGestures, RemoveGesturesTakeTheSelectedEntryUnlessTheWindowIsBusy)
{
    enum Gesture { ClearList, Delete, ShiftDelete, CtrlDelete, Backspace, Period, DoubleClickOnEntry, DoubleClickBelow };
    const QStringList three{"/a.ppt", "/b.ppt", "/c.ppt"};
    const struct {
        const char* what;
        Gesture gesture;
        bool busy;
        QStringList entries;
        // A 1-based position, selected before the gesture.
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
        ShownWindow window;
        window.fill(c.entries);
        // Selecting before the busy pointer is set means the selection itself is never refused.
        if (c.selected)
            window.list().selectAt(c.selected);
        if (c.busy)
            window.form.setMousePointer(procedures::BusyPointer);
        switch (c.gesture) {
        case ClearList: window.form.PushButton1->click(); break;
        case Delete: window.key(Qt::Key_Delete); break;
        case ShiftDelete: window.key(Qt::Key_Delete, Qt::ShiftModifier); break;
        case CtrlDelete: window.key(Qt::Key_Delete, Qt::ControlModifier); break;
        case Backspace: window.key(Qt::Key_Backspace); break;
        case Period: window.key(Qt::Key_Period); break;
        // Always double-clicks position 2, even though the entry selected beforehand is 1; the
        // expected result loses b, so the entry double-clicked is the one removed.
        case DoubleClickOnEntry: window.doubleClick(window.centreOf(2)); break;
        case DoubleClickBelow: window.doubleClick(window.freeArea()); break;
        }
        EXPECT_EQ(window.texts(), c.left) << c.what;
        EXPECT_TRUE(window.prompts.asked().empty()) << c.what;
        // A gesture that removes must also give back the default pointer, and a busy window keeps
        // its busy pointer.
        EXPECT_EQ(window.form.mousePointer(), c.busy ? procedures::BusyPointer : procedures::DefaultPointer) << c.what;
    }
}

TEST(ListGestures, KeysStillReachTheList)
{
    ShownWindow window;
    window.fill({"/a.ppt", "/b.ppt", "/c.ppt"});
    window.list().selectAt(1);
    // End moves the selection from 1 to 3, so the list's own key handling still runs next to the
    // Delete handling.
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
        ShownWindow window;
        window.fill(c.entries);
        // Every case ends with a move to the free area and a release there, so the release never
        // exchanges anything itself.
        window.press(window.centreOf(c.from));
        // Each move over an entry exchanges texts with the dragged one; over 3, 4 and 5 in turn b
        // steps down one place each time: a c b d e f, then a c d b e f, then a c d e b f.
        for (const int position : c.over)
            window.dragTo(window.centreOf(position));
        window.dragTo(window.freeArea());
        window.release(window.freeArea());
        // In the equal-text case the move over 3 exchanges nothing, so the move over 4 exchanges 2
        // with 4 directly, giving a, c, same, same.
        EXPECT_EQ(window.texts(), c.after) << c.what;
        EXPECT_EQ(window.list().selectedPosition(), c.selected) << c.what;
        EXPECT_TRUE(window.prompts.asked().empty()) << c.what;
    }
}

TEST(ListGestures, MovesWithoutTheButtonHeldOrAfterTheReleaseExchangeNothing)
{
    ShownWindow window;
    window.fill(SixFiles);
    // Moves with no button held, before the drag, change nothing.
    window.hover(window.centreOf(2));
    window.hover(window.centreOf(5));
    window.drag(2, {3});
    // After the release a move over 5 exchanges nothing; only the drag from 2 over 3 shows in a c
    // b d e f.
    window.hover(window.centreOf(5));
    EXPECT_EQ(window.texts(), (QStringList{"/d/a.pptx", "/d/c.pptx", "/d/b.pptx", "/d/d.pptx", "/d/e.pptx", "/d/f.pptx"}));
}

TEST(ListGestures, TheDraggedEntryIsTheOneClickedLastAndFollowsItsEntry)
{
    ShownWindow window;
    window.fill(SixFiles);
    window.drag(2, {});  // a click on b
    // removeAt(1) takes away a, leaving b c d e f.
    window.list().removeAt(1);  // b moves up to position 1

    // A press that hits no entry raises no item click: the moves carry b along.
    window.press(window.freeArea());
    // The dragged entry is b, now at 1, so moving over 3 exchanges 1 and 3: d c b e f.
    window.dragTo(window.centreOf(3));
    window.release(window.centreOf(3));
    EXPECT_EQ(window.texts(), (QStringList{"/d/d.pptx", "/d/c.pptx", "/d/b.pptx", "/d/e.pptx", "/d/f.pptx"}));
}

TEST(ListGestures, ARemovedOrClearedDraggedEntryExchangesNothing)
{
    const struct {
        const char* what;
        std::function<void(ShownWindow&)> takeAway;
        QStringList after;
    } cases[] = {
        {"cleared and filled again",
         [](ShownWindow& w) {
             w.form.PushButton1->click();
             w.fill({"/x.ppt", "/y.ppt", "/z.ppt", "/w.ppt", "/v.ppt", "/u.ppt"});
         },
         {"/x.ppt", "/y.ppt", "/z.ppt", "/w.ppt", "/v.ppt", "/u.ppt"}},
        {"removed by the Delete key",
         [](ShownWindow& w) { w.key(Qt::Key_Delete); },
         {"/d/a.pptx", "/d/c.pptx", "/d/d.pptx", "/d/e.pptx", "/d/f.pptx"}},
    };
    for (const auto& c : cases) {
        ShownWindow window;
        window.fill(SixFiles);
        window.drag(2, {});  // b is the dragged entry and stays selected
        // Both ways take b out of the list before the second drag, so the moves over 1 to 5 that
        // follow have no dragged entry to exchange.
        c.takeAway(window);

        window.press(window.freeArea());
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
    // Forty texts, zero-padded to two digits, are far more than the viewport shows, so the list
    // can scroll.
    for (int i = 1; i <= 40; ++i)
        many << QStringLiteral("/deck%1.pptx").arg(i, 2, 10, QLatin1Char('0'));

    {
        ShownWindow window;
        window.fill(many);
        int lastVisible = 1;
        while (window.fullyVisible(lastVisible + 1))
            ++lastVisible;
        // The fit must be well under forty, so that entries below the viewport remain to scroll
        // to.
        ASSERT_LT(lastVisible, 20);

        const struct {
            int screenRow;
            bool scrolls;
        } rows[] = {{330, false}, {305, false}, {364, false}, {365, true}, {700, true}};
        for (const auto& row : rows) {
            // The list is scrolled back to the top before each row, so every row starts from the
            // same view.
            window.form.ListView1->verticalScrollBar()->setValue(0);
            window.screenRow = row.screenRow;
            // The dragged entry goes down onto the last fully visible one, which always exchanges:
            // the two texts differ or are back in their first order from an earlier pass.
            window.drag(lastVisible - 1, {lastVisible});
            EXPECT_EQ(window.fullyVisible(lastVisible + 1), row.scrolls) << row.screenRow;
            EXPECT_EQ(window.firstVisible(), row.scrolls ? 2 : 1) << row.screenRow;
        }

        // The release lands where the pointer is, over another entry once the list scrolled: the
        // dragged text stays selected.
        window.form.ListView1->verticalScrollBar()->setValue(0);
        window.screenRow = 400;
        // Taken before the drag, so after the scroll this point lies over a different entry than
        // lastVisible.
        const QPoint onLastVisible = window.centreOf(lastVisible);
        window.list().selectAt(lastVisible - 1);
        window.press(window.centreOf(lastVisible - 1));
        window.dragTo(onLastVisible);
        window.release(onLastVisible);
        EXPECT_EQ(window.firstVisible(), 2);
        EXPECT_EQ(window.list().selectedPosition(), lastVisible);

        // Onto the entry that the list's lower edge cuts: between the rows nothing scrolls.
        window.form.ListView1->verticalScrollBar()->setValue(0);
        window.screenRow = 330;
        // Position lastVisible + 1 sits at index lastVisible; its part inside the viewport is the
        // strip that the lower edge leaves showing.
        const QRect cut = window.form.ListView1->visualItemRect(window.form.ListView1->topLevelItem(lastVisible))
                              .intersected(window.viewport()->rect());
        ASSERT_FALSE(cut.isEmpty());
        window.press(window.centreOf(lastVisible));
        window.dragTo(cut.center());
        window.release(cut.center());
        EXPECT_EQ(window.form.ListView1->verticalScrollBar()->value(), 0);
        // The move onto the cut entry still exchanges, so the selection follows the dragged text
        // to lastVisible + 1.
        EXPECT_EQ(window.list().selectedPosition(), lastVisible + 1);

        // A move that exchanged nothing never scrolls, however low the pointer.
        window.form.ListView1->verticalScrollBar()->setValue(0);
        // Gives lastVisible the same text as the entry above it, so the drag below exchanges
        // nothing.
        window.list().setTextAt(lastVisible, window.list().textAt(lastVisible - 1));
        window.screenRow = 700;
        window.drag(lastVisible - 1, {lastVisible});
        EXPECT_EQ(window.firstVisible(), 1);
    }
    {
        ShownWindow window;
        window.fill(many);
        // Scrolls so that entry 40 is shown, which leaves the first fully visible entry above 2.
        window.list().makeVisible(40);
        const int top = window.firstVisible();
        ASSERT_GT(top, 2);
        window.screenRow = 400;
        window.drag(top + 1, {top});
        // Dragging up onto the top entry at row 400 leaves the top where it was.
        EXPECT_EQ(window.firstVisible(), top);
        window.screenRow = 304;
        window.drag(top + 1, {top});
        // At row 304 the same upward exchange scrolls the list up by one entry.
        EXPECT_EQ(window.firstVisible(), top - 1);
    }
}

TEST(ListGestures, TheFirstAndLastEntriesNeverAskForAPlaceBeyondTheList)
{
    ShownWindow window;
    window.fill({"/a.ppt", "/b.ppt", "/c.ppt"});
    window.screenRow = 0;
    // Row 0 with entry 1 on top: the exchange still happens (b a c) and the list stays where it
    // is.
    window.drag(2, {1});
    window.screenRow = 5000;
    // Row 5000 with the last entry: the exchange gives b c a, and nothing is scrolled beyond the
    // end.
    window.drag(2, {3});
    EXPECT_EQ(window.texts(), (QStringList{"/b.ppt", "/c.ppt", "/a.ppt"}));
    EXPECT_TRUE(window.prompts.asked().empty());
    EXPECT_EQ(window.firstVisible(), 1);
}

TEST(ListGestures, TheListShowsTheDragCursorFromTheClickToTheRelease)
{
    QImage grip(32, 32, QImage::Format_ARGB32);
    grip.fill(Qt::black);
    // The file exists only while this object lives, so the window built after it can load the drag
    // cursor.
    DragCursorFile file(iconFile(grip));
    ShownWindow window;
    window.fill(SixFiles);
    // The list's pointer value is expected to read 0 before the press, 99 from the press until the
    // release, and 1 after it.
    EXPECT_EQ(window.form.listGestures().listPointer(), 0);

    window.press(window.centreOf(2));
    EXPECT_EQ(window.form.listGestures().listPointer(), 99);
    EXPECT_EQ(window.form.ListView1->cursor().shape(), Qt::BitmapCursor);
    // A 32 by 32 pixmap shows that the cursor was built from the icon written above.
    EXPECT_EQ(window.form.ListView1->cursor().pixmap().size(), QSize(32, 32));
    window.dragTo(window.centreOf(3));
    EXPECT_EQ(window.form.ListView1->cursor().shape(), Qt::BitmapCursor);

    window.release(window.centreOf(3));
    EXPECT_EQ(window.form.listGestures().listPointer(), 1);
    EXPECT_EQ(window.form.ListView1->cursor().shape(), Qt::ArrowCursor);
    // The list shows the window's pointer again, the hourglass of a run included.
    window.form.setMousePointer(procedures::BusyPointer);
    // Setting the window's pointer after the drag also reaches the list, which shows the wait
    // shape.
    EXPECT_EQ(window.form.ListView1->cursor().shape(), Qt::WaitCursor);
}

TEST(ListGestures, WithoutAUsableDragCursorTheDragWorksWithTheOrdinaryPointer)
{
    // Covers both a missing drag.ico and one whose content cannot be read as an icon.
    const std::optional<QByteArray> files[] = {std::nullopt, QByteArray("not an icon")};
    for (const auto& content : files) {
        // Kept in an optional so that the no-file case simply never creates one.
        std::optional<DragCursorFile> file;
        if (content)
            file.emplace(*content);
        ShownWindow window;
        window.fill(SixFiles);
        window.press(window.centreOf(1));
        // With no usable icon the press leaves the ordinary arrow, and the drag from 1 to 2 still
        // exchanges a and b.
        EXPECT_EQ(window.form.ListView1->cursor().shape(), Qt::ArrowCursor);
        window.dragTo(window.centreOf(2));
        window.release(window.centreOf(2));
        EXPECT_EQ(window.texts().mid(0, 2), (QStringList{"/d/b.pptx", "/d/a.pptx"}));
        EXPECT_TRUE(window.prompts.asked().empty());
    }
}

TEST(ListGestures, TheDragGoesOnWhileTheWindowIsBusy)
{
    ShownWindow window;
    window.fill(SixFiles);
    window.form.setMousePointer(procedures::BusyPointer);
    // Unlike the remove gestures, the drag is not refused when the window is busy, and the pointer
    // stays busy afterwards.
    window.drag(1, {2});
    EXPECT_EQ(window.texts().mid(0, 2), (QStringList{"/d/b.pptx", "/d/a.pptx"}));
    EXPECT_EQ(window.form.mousePointer(), procedures::BusyPointer);
}

}  // namespace
}  // namespace veltrano::app
