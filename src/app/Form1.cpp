/*
 * Builds the main window in code, placing the window size and each control by twip measures.
 * Button clicks, list drops and slide-size choices run through runEventProcedure with the
 * services' prompts. The file list, the rotation run and the list gestures are all bound to the
 * same list widget, and the rotation run is also given the window itself. The constructor creates
 * the controls, then lays them out, chains the tab order and connects the events. The saved slide
 * size and the centring wait until the window is first shown.
 */
#include "app/Form1.h"

#include "app/CursorFile.h"
#include "app/HoverPointer.h"
#include "app/Twips.h"
#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "filelist/AddFilesByDialog.h"
#include "filelist/AddFolderIntake.h"
#include "filelist/DropIntake.h"
#include "filelist/FileDropTarget.h"
#include "filelist/SampleFiles.h"
#include "platform/SettingsStore.h"
#include "procedures/ProgramEnd.h"
#include "procedures/SettingNames.h"
#include "procedures/StandardFailureTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace veltrano::app {

namespace {

inline const QString ListToolTip = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window "
    "to reveal full names.");

// The key under the program's settings section. It is read when the window first shows and written
// each time the user picks a size.
inline const QString SlideSizeKey = QStringLiteral("SlideSize");

// What the slide size choice offers: its text and the size's name.
const std::pair<QString, QString> slideSizeChoices[] = {
    {QStringLiteral("On-screen Show (4:3)"), rotation::OnScreenSlideSizeName},
    {QStringLiteral("Widescreen (16:9)"), QStringLiteral("16:9")},
    {QStringLiteral("Widescreen (16:10)"), QStringLiteral("16:10")},
    {QStringLiteral("A4 Paper (297 x 210 mm)"), QStringLiteral("a4")},
    {QStringLiteral("Letter Paper (11 x 8.5 in)"), QStringLiteral("letter")},
};

// The size last chosen; the on-screen show when none was, or the settings cannot be read.
QString readSlideSizeSetting(platform::SettingsStore& settings)
{
    // A failing store is absorbed here, so showing the window never stops on it.
    try {
        return settings.getSetting(procedures::SettingsApplication, procedures::SettingsSection, SlideSizeKey,
                                   rotation::OnScreenSlideSizeName);
    } catch (const Failure&) {
        return rotation::OnScreenSlideSizeName;
    }
}

// The coordinates are relative to the control's parent, so the controls inside Frame1 are measured
// from the frame's corner.
void placeInTwips(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Child widgets do not paint their own background by default; without auto-fill the white would
// not show on the frame or the radio buttons.
void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The fractional setter keeps sizes such as the buttons' 11.25 points.
QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

}  // namespace

// Every control is created with a parent, so Qt deletes it with the window. The list gestures
// learn whether the window is busy from mousePointer_, which setMousePointer keeps up to date.
// They also get a way to restore the default pointer and the drag cursor loader.
Form1::Form1(const Services& services, QWidget* parent)
    : QWidget(parent),
      PushButton1(new QPushButton(this)),
      PushButton2(new QPushButton(this)),
      PushButton3(new QPushButton(this)),
      PushButton4(new QPushButton(this)),
      PushButton6(new QPushButton(this)),
      PushButton7(new QPushButton(this)),
      ListView1(new QTreeWidget(this)),
      Frame1(new QGroupBox(this)),
      Option1(new QRadioButton(Frame1)),
      Option2(new QRadioButton(Frame1)),
      SlideSizeLabel(new QLabel(Frame1)),
      SlideSizeChoice(new QComboBox(Frame1)),
      ProgressBar1(new StatusProgressBar(this)),
      services_(services),
      samplesFolder_(filelist::samplesBesideProgram(QCoreApplication::applicationDirPath())),
      fileList_(*ListView1),
      rotation_(fileList_, *this, services.prompts, services.automation),
      listGestures_(*ListView1, fileList_,
                    {services.prompts, [this] { return mousePointer_ == procedures::BusyPointer; },
                     [this] { pointerToDefaultUnlessBusy(*this); }, dragCursorBesideProgram})
{
    // The tab chain needs every focusable control to exist, and the connections need the controls
    // built.
    buildControls();
    arrangeTabOrder();
    connectEvents();
}

void Form1::buildControls()
{
    buildWindow();
    buildButtons();
    buildList();
    buildOptions();
    buildProgressBar();
}

void Form1::buildWindow()
{
    // Fixed single border: no resizing, no maximize button, a minimize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(8040), twipsToPixels(6525));
    setFont(arialBold(9));
    paintBackground(this, Qt::white);
}

void Form1::buildButtons()
{
    // One row per button: its object name, caption and twip rectangle.
    const struct {
        QPushButton* button;
        const char* name;
        QString caption;
        int left, top, width, height;
    } buttons[] = {
        {PushButton2, "PushButton2", QStringLiteral("Help"), 120, 120, 7800, 405},
        {PushButton3, "PushButton3", QStringLiteral("Add PowerPoint File(s)"), 120, 3270, 3840, 405},
        {PushButton6, "PushButton6", QStringLiteral("Add All File(s) In Folder"), 4080, 3270, 3840, 405},
        {PushButton1, "PushButton1", QStringLiteral("Clear List"), 120, 3780, 3840, 405},
        {PushButton4, "PushButton4", QStringLiteral("Load Sample/Example Files"), 4080, 3780, 3840, 405},
        {PushButton7, "PushButton7", QStringLiteral("Start Rotating"), 120, 5475, 7800, 405},
    };
    for (const auto& b : buttons) {
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setText(b.caption);
        placeInTwips(b.button, b.left, b.top, b.width, b.height);
        b.button->setFont(arialBold(11.25));
        QPalette palette = b.button->palette();
        palette.setColor(QPalette::Button, Qt::white);
        // Only the face turns white; the caption keeps the application palette's text colour.
        palette.setColor(QPalette::ButtonText, QApplication::palette().color(QPalette::ButtonText));
        b.button->setPalette(palette);
    }
}

void Form1::buildList()
{
    ListView1->setObjectName(QStringLiteral("ListView1"));
    placeInTwips(ListView1, 120, 630, 7800, 2535);
    ListView1->setToolTip(ListToolTip);
    ListView1->setPalette(QApplication::palette());  // the system's window text and background
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(0);  // start-up adds the one column
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setTextElideMode(Qt::ElideRight);
    // The column keeps the width it is given, so widening it past the edge scrolls the list sideways.
    ListView1->header()->setStretchLastSection(false);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void Form1::buildOptions()
{
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral("Orientation Options"));
    placeInTwips(Frame1, 120, 4260, 7800, 1095);
    paintBackground(Frame1, Qt::white);

    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setText(QStringLiteral("Change Portrait To Landscape"));
    placeInTwips(Option2, 240, 300, 2985, 255);
    paintBackground(Option2, Qt::white);
    // Option2 starts checked. PushButton7_Click reads only Option1, so any state other than
    // Option1 checked means landscape.
    Option2->setChecked(true);

    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setText(QStringLiteral("Change Landscape To Portrait"));
    placeInTwips(Option1, 240, 650, 2985, 255);
    paintBackground(Option1, Qt::white);

    buildSlideSizeChoice();
}

// In the frame's free right half; the choice the user makes is kept in the settings like the
// folder intake's extension, so the next start offers the size last used.
void Form1::buildSlideSizeChoice()
{
    SlideSizeLabel->setObjectName(QStringLiteral("SlideSizeLabel"));
    SlideSizeLabel->setText(QStringLiteral("Slide size"));
    SlideSizeLabel->setBuddy(SlideSizeChoice);
    // The label is part of the frame's free area for the hover pointer.
    SlideSizeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeInTwips(SlideSizeLabel, 4200, 300, 3360, 255);

    SlideSizeChoice->setObjectName(QStringLiteral("SlideSizeChoice"));
    SlideSizeChoice->setAccessibleName(QStringLiteral("Slide size"));
    // Each item carries the size name as its data, and the settings store and findData use that
    // data. The label is for display only.
    for (const auto& [label, name] : slideSizeChoices)
        SlideSizeChoice->addItem(label, name);
    placeInTwips(SlideSizeChoice, 4200, 600, 3360, 330);
    // activated fires only when the user chooses. Restoring the saved size with setCurrentIndex
    // therefore does not write it back.
    connect(SlideSizeChoice, &QComboBox::activated, this, [this] {
        procedures::runEventProcedure(services_.prompts, [this] {
            // The save runs inside runEventProcedure, as the button clicks do.
            services_.settings.saveSetting(procedures::SettingsApplication, procedures::SettingsSection, SlideSizeKey,
                                           SlideSizeChoice->currentData().toString());
        });
    });
}

void Form1::buildProgressBar()
{
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    placeInTwips(ProgressBar1, 120, 6000, 7800, 405);
    // This range is the bound that setProgressValue checks against.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setText(QStringLiteral("Progress Bar"));
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
}

void Form1::arrangeTabOrder()
{
    // The progress bar and the frame sit between the help button and the options in the designed
    // order but never take the focus, so only the controls that do are chained.
    QWidget* const order[] = {ListView1,   PushButton2, Option2,     Option1,     SlideSizeChoice,
                              PushButton3, PushButton6, PushButton7, PushButton1, PushButton4};
    // Each call links one control to the next, so focus moves in the array's order from the list
    // to PushButton4.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The list holds the focus when the window opens.
    ListView1->setFocus();
}

void Form1::connectEvents()
{
    // Member-function pointers let one loop connect all six buttons. The same table then feeds the
    // hover pointer.
    const std::pair<QPushButton*, void (Form1::*)()> buttons[] = {
        {PushButton2, &Form1::PushButton2_Click}, {PushButton1, &Form1::PushButton1_Click},
        {PushButton3, &Form1::PushButton3_Click}, {PushButton4, &Form1::PushButton4_Click},
        {PushButton6, &Form1::PushButton6_Click}, {PushButton7, &Form1::PushButton7_Click},
    };
    for (const auto& [button, click] : buttons) {
        connect(button, &QPushButton::clicked, this, [this, click] {
            // Each click runs inside runEventProcedure with the window's prompts, the same wrapper
            // the drop and slide-size handlers use.
            procedures::runEventProcedure(services_.prompts, [this, click] { (this->*click)(); });
        });
    }
    listGestures_.watchList();

    // The hover pointer watches the same six buttons, plus the window's and the frame's
    // backgrounds.
    auto* hover = new HoverPointer(*this);
    for (const auto& [button, click] : buttons)
        hover->watchButton(button);
    hover->watchBackground(this);
    hover->watchBackground(Frame1);

    auto* drops = new filelist::FileDropTarget(*ListView1);
    // The drag-over check is a plain function that runs outside runEventProcedure. Only the drop
    // itself is wrapped.
    drops->dragOver = filelist::ListView1_OLEDragOver;
    drops->drop = [this](const QMimeData& data) {
        procedures::runEventProcedure(services_.prompts, [&] { ListView1_OLEDragDrop(data); });
    };
}

void Form1::PushButton3_Click()
{
    filelist::AddFilesByDialog(fileList_, services_.prompts);
}

void Form1::PushButton7_Click()
{
    // The choice as shown when the run starts; changing it during the run changes nothing.
    rotation_.PushButton7_Click(Option1->isChecked() ? rotation::Portrait : rotation::Landscape,
                                SlideSizeChoice->currentData().toString());
}

void Form1::setProgressValue(int value)
{
    // Values outside the range throw and are not clamped. For example, 101 against 0 to 100
    // throws, and the bar keeps its value.
    if (value < ProgressBar1->minimum() || value > ProgressBar1->maximum())
        throw Failure(failure::InvalidPropertyValue, "");
    ProgressBar1->setValue(value);
}

void Form1::setProgressText(const QString& text)
{
    ProgressBar1->setText(text);
}

void Form1::PushButton4_Click()
{
    filelist::LoadSampleFilesButton(fileList_, services_.prompts, services_.shell, services_.settings, samplesFolder_);
}

void Form1::PushButton6_Click()
{
    // The folder intake is given setMousePointer, so any pointer it sets also updates
    // mousePointer_, which the list gestures read.
    filelist::AddAllFilesInFolder(fileList_, services_.prompts, services_.settings,
                                  [this](int pointer) { setMousePointer(pointer); });
}

void Form1::ListView1_OLEDragDrop(const QMimeData& data)
{
    filelist::ListView1_OLEDragDrop(data, fileList_, services_.prompts);
}

void Form1::setMousePointer(int pointer)
{
    // The number is recorded even for values that only unset the cursor.
    mousePointer_ = pointer;
    // A custom pointer falls back to the pointing hand when customMouseIcon_ is empty.
    if (pointer == procedures::BusyPointer)
        setCursor(Qt::WaitCursor);
    else if (pointer == procedures::CustomPointer)
        setCursor(customMouseIcon_ ? *customMouseIcon_ : QCursor(Qt::PointingHandCursor));
    else
        unsetCursor();
}

void Form1::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    // The close is always accepted, whatever Form_Unload does, as long as it does not throw.
    event->accept();
}

void Form1::Form_Unload()
{
    procedures::beginProgramEnd();
}

// The size last chosen is offered when the window first shows: building the window reads no
// settings, start-up reads only its own.
void Form1::offerSavedSlideSize()
{
    // findData gives -1 when the saved name matches no item. Taking the maximum with 0 then
    // selects the first item, the on-screen show.
    const int saved = SlideSizeChoice->findData(readSlideSizeSetting(services_.settings));
    SlideSizeChoice->setCurrentIndex(std::max(saved, 0));
}

void Form1::showEvent(QShowEvent* event)
{
    // These flags limit both steps to the first show. Hiding and showing the window again keeps
    // the user's choice and position.
    if (!slideSizeOffered_) {
        slideSizeOffered_ = true;
        offerSavedSlideSize();
    }
    // If there is no screen yet, centred_ stays false and the centring is tried again on a later
    // show.
    if (!centred_ && screen()) {
        centred_ = true;
        // The frame geometry includes the title bar, so the whole window is centred in the
        // screen's available area.
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
}

}  // namespace veltrano::app
