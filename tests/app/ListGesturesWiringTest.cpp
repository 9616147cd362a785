// What the window gives the list's gestures: the Clear List button, its busy pointer, the drag
// cursor from drag.ico beside the program and its own pointer back once a drag ends. The
// gestures themselves are tested in tests/filelist.
#include "BesideProgram.h"
#include "ShownWindow.h"
#include "app/CursorFile.h"
#include "procedures/MousePointer.h"
#include "support/QtPrinting.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace veltrano::app {
namespace {

// The window with three entries in its list.
struct WindowWithEntries : testing::ShownWindow {
    WindowWithEntries()
    {
        for (const char* path : {"/d/a.pptx", "/d/b.pptx", "/d/c.pptx"})
            form.fileList().AppendPath(QString::fromLatin1(path));
    }

    void send(QEvent::Type type, int position, Qt::MouseButtons held)
    {
        QWidget* viewport = form.ListView1->viewport();
        const QPoint at = form.ListView1->visualItemRect(form.ListView1->topLevelItem(position - 1)).center();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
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
    EXPECT_TRUE(image.save(&buffer, "ICO"));
    return bytes;
}

TEST(ListGesturesWiring, ClearListEmptiesTheListUnlessTheWindowIsBusy)
{
    for (const bool busy : {false, true}) {
        WindowWithEntries window;
        if (busy)
            window.form.setMousePointer(procedures::BusyPointer);
        window.form.PushButton1->click();
        EXPECT_EQ(window.form.fileList().count(), busy ? 3 : 0) << busy;
        EXPECT_EQ(window.form.mousePointer(), busy ? procedures::BusyPointer : procedures::DefaultPointer) << busy;
        EXPECT_TRUE(window.prompts.asked().empty());
    }
}

TEST(ListGesturesWiring, TheDragShowsTheCursorBesideTheProgramThenTheWindowsPointer)
{
    QImage grip(32, 32, QImage::Format_ARGB32);
    grip.fill(Qt::black);
    DragCursorFile file(iconFile(grip));
    WindowWithEntries window;

    window.send(QEvent::MouseButtonPress, 1, Qt::LeftButton);
    EXPECT_EQ(window.form.ListView1->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window.form.ListView1->cursor().pixmap().size(), QSize(32, 32));
    window.send(QEvent::MouseMove, 2, Qt::LeftButton);
    window.send(QEvent::MouseButtonRelease, 2, Qt::NoButton);
    EXPECT_EQ(window.form.fileList().textAt(2), "/d/a.pptx");
    // The list shows the window's pointer again, the hourglass of a run included.
    window.form.setMousePointer(procedures::BusyPointer);
    EXPECT_EQ(window.form.ListView1->cursor().shape(), Qt::WaitCursor);
}

TEST(ListGesturesWiring, AMissingOrUnreadableDragIconGivesNoDragCursor)
{
    EXPECT_FALSE(dragCursorBesideProgram().has_value());
    DragCursorFile notAnIcon("not an icon");
    EXPECT_FALSE(dragCursorBesideProgram().has_value());
}

}  // namespace
}  // namespace veltrano::app
