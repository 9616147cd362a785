/*
 * Checks the main window as built: control placement and captions against a table in twips, the
 * Tab order, fixed size, fonts and colours, fixed texts, the list column, centring, pointer shapes
 * and the Help note. The fixture gives each test recording prompts, shell, settings and
 * automation, and a Form1 built from them. Some tests call Form_Load first so the list has its
 * column and the application title is set.
 */
#include "app/Form1.h"
#include "procedures/ApplicationTitle.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

struct Form1Test : ::testing::Test {
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::RecordingAutomation automation;
    // Members initialise in declaration order, so the services are constructed before form, which
    // is built from them.
    Form1 form{Services{prompts, shell, settings, automation.registry}};
};

// The control table of the main window, in twips as designed.
struct ControlRow {
    const char* name;
    QString caption;
    int left, top, width, height;
};

// Option1 and Option2 are placed relative to Frame1, their parent, not to the window.
const ControlRow Controls[] = {
    {"ListView1", "", 120, 630, 7800, 2535},
    {"PushButton2", "Help", 120, 120, 7800, 405},
    {"ProgressBar1", "Progress Bar", 120, 6000, 7800, 405},
    {"Frame1", "Orientation Options", 120, 4260, 7800, 1095},
    {"Option2", "Change Portrait To Landscape", 240, 300, 2985, 255},
    {"Option1", "Change Landscape To Portrait", 240, 650, 2985, 255},
    {"PushButton3", "Add PowerPoint File(s)", 120, 3270, 3840, 405},
    {"PushButton6", "Add All File(s) In Folder", 4080, 3270, 3840, 405},
    {"PushButton7", "Start Rotating", 120, 5475, 7800, 405},
    {"PushButton1", "Clear List", 120, 3780, 3840, 405},
    {"PushButton4", "Load Sample/Example Files", 4080, 3780, 3840, 405},
};

// Reads whichever text the control shows as its caption: button text, group title or progress bar
// text. Any other control, such as the list, yields an empty string, matching the table's empty
// caption.
QString captionOf(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    if (auto* bar = qobject_cast<QProgressBar*>(control))
        return bar->text();
    return QString();
}

TEST_F(Form1Test, ControlsSitWhereTheTableSaysWithTheirCaptions)
{
    for (const ControlRow& row : Controls) {
        auto* control = form.findChild<QWidget*>(QLatin1String(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        // 15 twips to the pixel, rounded.
        const QRect expected((row.left * 2 + 15) / 30, (row.top * 2 + 15) / 30, (row.width * 2 + 15) / 30,
                             (row.height * 2 + 15) / 30);
        EXPECT_EQ(control->geometry(), expected) << row.name;
        EXPECT_EQ(captionOf(control), row.caption) << row.name;
    }
    EXPECT_EQ(form.Option1->parentWidget(), form.Frame1);
    EXPECT_EQ(form.Option2->parentWidget(), form.Frame1);
}

// What a mouse click on an option does: it takes the focus, then selects the option.
void clickWithTheMouse(QRadioButton* option)
{
    // Focus is set before the click, in the order a mouse press gives them.
    option->setFocus(Qt::MouseFocusReason);
    option->click();
}

TEST_F(Form1Test, TabKeyVisitsTheControlsInTheirTabOrder)
{
    // The frame and the progress bar never take the focus; the option group is one stop, at the
    // option the user picked, which sits in the order where its tab index puts it.
    const struct {
        QRadioButton* picked;  // none: as the window starts
        QStringList visited;
    } cases[] = {
        {nullptr,
         {"ListView1", "PushButton2", "Option2", "SlideSizeChoice", "PushButton3", "PushButton6", "PushButton7",
          "PushButton1", "PushButton4", "ListView1"}},
        {form.Option1,
         {"ListView1", "PushButton2", "Option1", "SlideSizeChoice", "PushButton3", "PushButton6", "PushButton7",
          "PushButton1", "PushButton4", "ListView1"}},
    };
    // The window must be shown and active before focus and Tab key events take effect, and
    // processEvents lets the show complete.
    form.show();
    form.activateWindow();
    QCoreApplication::processEvents();
    for (const auto& c : cases) {
        if (c.picked) {
            clickWithTheMouse(c.picked);
            ASSERT_TRUE(c.picked->isChecked());
        }
        form.ListView1->setFocus();
        QStringList visited;
        // One Tab is sent per expected name, and the focused control is recorded before each one,
        // so the final ListView1 entry shows the order wrapping back to the start.
        for (qsizetype i = 0; i < c.visited.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            visited << focused->objectName();
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // sendEvent delivers straight to the focused widget, so the focus has moved before the
            // next read.
            QApplication::sendEvent(focused, &tab);
        }
        EXPECT_EQ(visited, c.visited);
    }
    form.hide();
}

TEST_F(Form1Test, WindowHasAFixedClientAreaAndNoMaximizeButton)
{
    // Equal minimum and maximum sizes fix the client area; of the two title bar size buttons, only
    // the minimize hint is set.
    EXPECT_EQ(form.minimumSize(), QSize(536, 435));
    EXPECT_EQ(form.maximumSize(), QSize(536, 435));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(Form1Test, FontsAndColoursAreTheDesignedOnes)
{
    const auto expectArialBold = [](QWidget* control, double points) {
        EXPECT_EQ(control->font().family(), "Arial") << control->objectName().toStdString();
        EXPECT_TRUE(control->font().bold()) << control->objectName().toStdString();
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), points) << control->objectName().toStdString();
    };
    // The window, list, frame and both options share 9-point Arial bold, while the buttons use
    // 11.25 points.
    for (QWidget* control : {static_cast<QWidget*>(&form), static_cast<QWidget*>(form.ListView1),
                             static_cast<QWidget*>(form.Frame1), static_cast<QWidget*>(form.Option1),
                             static_cast<QWidget*>(form.Option2)})
        expectArialBold(control, 9);
    for (QPushButton* button : {form.PushButton1, form.PushButton2, form.PushButton3, form.PushButton4,
                                form.PushButton6, form.PushButton7}) {
        expectArialBold(button, 11.25);
        EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::white));
    }
    // autoFillBackground must be on, or the white Window colour would not be painted.
    for (QWidget* white : {static_cast<QWidget*>(&form), static_cast<QWidget*>(form.Frame1),
                           static_cast<QWidget*>(form.Option1), static_cast<QWidget*>(form.Option2)}) {
        EXPECT_EQ(white->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_TRUE(white->autoFillBackground());
    }
    // The list keeps the application's base and text colours rather than the white fill.
    EXPECT_EQ(form.ListView1->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(form.ListView1->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
}

TEST_F(Form1Test, ListAndProgressBarShowTheirFixedTexts)
{
    EXPECT_EQ(form.ListView1->toolTip(),
              "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to "
              "reveal full names.");
    EXPECT_EQ(form.ProgressBar1->text(), "Progress Bar");
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_TRUE(form.ProgressBar1->isTextVisible());
}

TEST_F(Form1Test, TheListColumnKeepsItsWidthAndCanBeWidenedPastTheListsEdge)
{
    ASSERT_TRUE(form.Form_Load());
    // A name of 300 characters gives the list content wider than its visible area once the column
    // is widened.
    form.fileList().AppendPath("/" + QString(300, QLatin1Char('x')) + ".pptx");
    form.show();
    QCoreApplication::processEvents();
    QHeaderView* header = form.ListView1->header();
    // 7000 twips / 15 = 466.7, rounded to 467 pixels.
    EXPECT_EQ(form.ListView1->columnWidth(0), 467) << "shown at 7000 twips, not stretched to the edge";
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);

    header->resizeSection(0, 2000);  // what dragging the divider does
    QCoreApplication::processEvents();
    EXPECT_EQ(form.ListView1->columnWidth(0), 2000);
    // A 2000-pixel section is wider than the list's 520 pixels, so a horizontal scroll range
    // appears.
    EXPECT_GT(form.ListView1->horizontalScrollBar()->maximum(), 0);
    form.hide();
}

TEST_F(Form1Test, ShownCentredOnTheScreen)
{
    form.show();
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    // A tolerance of one pixel in Manhattan distance allows for sizes whose centre falls between
    // pixels.
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 1);
    form.hide();
}

TEST_F(Form1Test, MousePointerValuesMapToCursors)
{
    const std::pair<int, Qt::CursorShape> cases[] = {
        {procedures::BusyPointer, Qt::WaitCursor},
        {procedures::CustomPointer, Qt::PointingHandCursor},  // no hand cursor file was loaded
        {procedures::DefaultPointer, Qt::ArrowCursor},
    };
    for (const auto& [pointer, shape] : cases) {
        form.setMousePointer(pointer);
        // The pointer value is read back unchanged as well as applied as a cursor shape.
        EXPECT_EQ(form.mousePointer(), pointer);
        EXPECT_EQ(form.cursor().shape(), shape) << pointer;
    }
}

TEST_F(Form1Test, HelpShowsTheNoteWithTheApplicationTitle)
{
    ASSERT_TRUE(form.Form_Load());
    // Clearing drops anything Form_Load asked, so only Help's note is counted.
    prompts.clear();
    form.PushButton2->click();

    const auto shown = prompts.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "This program works with PowerPoint Presentations like .ppt and .pptx but not PowerPoint Shows like "
              ".pps");
    // The note uses style 0 and the application title as its caption, unlike error reports.
    EXPECT_EQ(shown[0].style, 0);
    EXPECT_EQ(shown[0].caption, "Veltrano");
}

}  // namespace
}  // namespace veltrano::app
