/*
 * Checks which mouse pointer the main window ends up with after the pointer moves over each kind
 * of control. HoverWindow sends plain mouse moves to whichever control lies under a point of the
 * window, as the window system would. The first test takes each place and each starting pointer
 * value, sets that value, moves there, and reads the pointer back. The second test reads the Qt
 * cursor shape that the controls themselves show.
 */
#include "ShownWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

struct HoverWindow : testing::ShownWindow {
    // A move with no button held, delivered as the window system would: to the control under the
    // pointer, at a point of the window.
    void moveTo(QPoint inWindow)
    {
        // childAt returns the deepest child under the point, so a move over a button reaches the
        // button and not the group around it; only a point with no child at all falls back to the
        // window.
        QWidget* target = form.childAt(inWindow);
        if (!target)
            target = &form;
        // The event's position must be in the target's own coordinates, so the window point is
        // mapped into the target before the event is built.
        const QPoint local = target->mapFrom(&form, inWindow);
        QMouseEvent event(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        // sendEvent delivers the move at once, so the pointer can be read right after moveTo
        // returns.
        QApplication::sendEvent(target, &event);
    }

    // Gives the control's centre in window coordinates, which is the form moveTo expects.
    QPoint centreOf(QWidget* control) { return control->mapTo(&form, control->rect().center()); }
};

TEST(HoverPointer, HandOverTheButtonsArrowOverTheBackgroundTheFrameAndTheList)
{
    HoverWindow window;
    Form1& form = window.form;
    // A point 20 pixels in from the frame's right edge at half its height, on the frame itself and
    // not on the controls inside it.
    const QPoint frameFreeArea = form.Frame1->mapTo(&form, QPoint(form.Frame1->width() - 20, form.Frame1->height() / 2));
    // Mapped from the viewport, since the list's entries are drawn there and not on the list
    // widget itself.
    const QPoint listEntries = form.ListView1->viewport()->mapTo(&form, QPoint(20, 20));
    const struct {
        const char* what;
        QPoint at;
        int fromDefault;  // the pointer after the move when it was the arrow before
        int fromHand;     // ... when it was the hand before
    } places[] = {
        {"Clear List", window.centreOf(form.PushButton1), 99, 99},
        {"Help", window.centreOf(form.PushButton2), 99, 99},
        {"Add PowerPoint File(s)", window.centreOf(form.PushButton3), 99, 99},
        {"Load Sample/Example Files", window.centreOf(form.PushButton4), 99, 99},
        {"Add All File(s) In Folder", window.centreOf(form.PushButton6), 99, 99},
        {"Start Rotating", window.centreOf(form.PushButton7), 99, 99},
        {"window background", QPoint(3, 3), 0, 0},
        {"between the buttons", QPoint(form.width() / 2, window.centreOf(form.PushButton1).y()), 0, 0},
        {"frame's free area", frameFreeArea, 0, 0},
        {"list", listEntries, 0, 0},
        {"option button", window.centreOf(form.Option1), 0, 99},
        {"slide size choice", window.centreOf(form.SlideSizeChoice), 0, 99},
        {"progress bar", window.centreOf(form.ProgressBar1), 0, 99},
    };
    for (const auto& place : places) {
        // Each place is tried from three starting values; 0 and 99 select a column of the table,
        // and 11 is expected to come back unchanged wherever the pointer goes.
        for (const int before : {0, 99, 11}) {
            form.setMousePointer(before);
            window.moveTo(place.at);
            // For example, over the option button a start of 0 gives 0 and a start of 99 gives 99,
            // while over the window background both give 0.
            const int expected = before == 11 ? 11 : before == 0 ? place.fromDefault : place.fromHand;
            EXPECT_EQ(form.mousePointer(), expected) << place.what << " from " << before;
        }
    }
}

TEST(HoverPointer, TheWindowShowsTheHandOverAButtonAndTheHourglassStays)
{
    HoverWindow window;
    Form1& form = window.form;
    window.moveTo(window.centreOf(form.PushButton7));
    EXPECT_EQ(form.PushButton7->cursor().shape(), Qt::PointingHandCursor);  // no HAND-M.CUR here
    window.moveTo(window.centreOf(form.Option2));
    EXPECT_EQ(form.Option2->cursor().shape(), Qt::PointingHandCursor);
    window.moveTo(QPoint(3, 3));
    EXPECT_EQ(form.PushButton7->cursor().shape(), Qt::ArrowCursor);

    // Once the busy pointer is set, a button under the pointer shows the wait shape rather than
    // the hand.
    form.setMousePointer(procedures::BusyPointer);
    window.moveTo(window.centreOf(form.PushButton3));
    EXPECT_EQ(form.PushButton3->cursor().shape(), Qt::WaitCursor);
}

}  // namespace
}  // namespace veltrano::app
