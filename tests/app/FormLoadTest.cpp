/*
 * Checks what Form_Load does at start-up: the order of its steps, when the sample list is
 * prepared, the web visit on one draw, the hand cursor file, and how a failing step is reported
 * while start-up carries on. StartUpSteps lets each test replace steps with lambdas that write to
 * a shared log. Settings reads go into the same log, so the log shows how reads and steps
 * interleave.
 */
#include "BesideProgram.h"
#include "app/Form1.h"
#include "common/Failure.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ErrorReport.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

// The expected report location for Form_Load failures; errorReportText builds the full text from
// it, a line number and a description.
const QString FormLoad = QStringLiteral("in Pivarel2021/08/31.Form1.Form_Load ");

// Settings that note every read in the shared log, and can be made to fail.
struct LoggingSettings : platform::MemorySettingsStore {
    QStringList* log = nullptr;
    bool failing = false;

    QString getSetting(const QString& application, const QString& section, const QString& key,
                       const QString& defaultValue) override
    {
        *log << "read " + application + "/" + section + "/" + key;
        if (failing)
            throw Failure(75, "settings unreadable");
        return MemorySettingsStore::getSetting(application, section, key, defaultValue);
    }
};

struct FormLoadTest : ::testing::Test {
    QStringList log;
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    LoggingSettings settings;
    platform::RecordingAutomation automation;
    Form1 form{Services{prompts, shell, settings, automation.registry}};
    StartUpSteps steps;

    FormLoadTest()
    {
        settings.log = &log;
        steps.applySkin = [this] { log << "skin"; };
        steps.prepareSampleList = [this] { log << "prepare samples"; };
        // Logging the caption, title and column count at the check shows they are already set when
        // it runs.
        steps.checkPowerPointInstalled = [this] {
            log << "check with caption " + form.windowTitle() + ", title " + procedures::applicationTitle() + ", "
                       + QString::number(form.ListView1->columnCount()) + " column";
        };
        steps.drawOneToHundred = [this] {
            log << "draw";
            // 50 is a draw other than 7, so no web visit is made.
            return 50;
        };
        // The application title is process-wide, so it is cleared here to prove that this
        // Form_Load sets it rather than an earlier test.
        procedures::setApplicationTitle(QString());
    }

    QStringList reports() const
    {
        QStringList texts;
        for (const auto& asked : prompts.messages())
            texts << asked.text;
        return texts;
    }
};

TEST_F(FormLoadTest, FirstStartRunsEveryStepInOrderAndPreparesTheSamplesTwice)
{
    form.setStartUpSteps(steps);
    ASSERT_TRUE(form.Form_Load());

    // With nothing stored, each of the two snapshot reads leads to preparing the samples, between
    // the draw and the installed check.
    EXPECT_EQ(log, (QStringList{"skin", "draw", "read Quillmere/Veltrano/Snapshot", "prepare samples",
                                "read Quillmere/Veltrano/Snapshot", "prepare samples",
                                "check with caption Veltrano, title Veltrano, 1 column"}));
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(FormLoadTest, AStoredSampleListIsNotPreparedAgain)
{
    // With a value already under the snapshot key, both reads find it and preparation is skipped.
    settings.values.insert(platform::MemorySettingsStore::address("Quillmere", "Veltrano", "Snapshot"), "\x01x");
    form.setStartUpSteps(steps);
    ASSERT_TRUE(form.Form_Load());

    EXPECT_EQ(log, (QStringList{"skin", "draw", "read Quillmere/Veltrano/Snapshot", "read Quillmere/Veltrano/Snapshot",
                                "check with caption Veltrano, title Veltrano, 1 column"}));
}

TEST_F(FormLoadTest, LeavesTheWindowReadyToShow)
{
    // The built-in steps, but a draw that makes no web visit.
    StartUpSteps builtIn;
    builtIn.drawOneToHundred = [] { return 50; };
    form.setStartUpSteps(builtIn);
    ASSERT_TRUE(form.Form_Load());

    EXPECT_EQ(form.windowTitle(), "Veltrano");
    EXPECT_EQ(procedures::applicationTitle(), "Veltrano");
    ASSERT_EQ(form.ListView1->columnCount(), 1);
    EXPECT_EQ(form.ListView1->headerItem()->text(0), "PowerPoint File(s)");
    EXPECT_EQ(form.ListView1->columnWidth(0), 467);  // 7000 twips
    EXPECT_EQ(form.fileList().count(), 0);
    EXPECT_TRUE(form.Option2->isChecked());
    EXPECT_FALSE(form.Option1->isChecked());
    // With no samples folder yet the stored list is the empty one.
    EXPECT_EQ(settings.values.value(platform::MemorySettingsStore::address("Quillmere", "Veltrano", "Snapshot"),
                                    "absent"),
              "");
    EXPECT_TRUE(shell.openedAddresses.isEmpty());

    // At each size the icon must scale to the requested width, and more than a quarter of its
    // pixels must be mostly opaque; at 16 that means over 64 of 256.
    for (const int size : {16, 48}) {
        const QImage icon = form.windowIcon().pixmap(size).toImage();
        ASSERT_FALSE(icon.isNull()) << size;
        EXPECT_EQ(icon.width(), size);
        int opaque = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                opaque += qAlpha(icon.pixel(x, y)) > 128;
        EXPECT_GT(opaque, size * size / 4) << "the icon draws something at " << size;
    }
}

TEST(FormLoad, AFailingStepIsReportedWithItsNumberAndStartUpGoesOn)
{
    // Each case breaks one step, or the store's reads, and lists the reports it expects. An empty
    // description is replaced by the standard wording for the number, so 6 reports Overflow and
    // 429 reports the object-creation text. The sample-list and settings cases report twice, at
    // 108 and 124, because preparation follows each snapshot read.
    const struct {
        const char* what;
        bool settingsFail;
        std::function<void(StartUpSteps&)> breakStep;
        QStringList expectedReports;
    } cases[] = {
        {"skin", false, [](StartUpSteps& s) { s.applySkin = [] { throw Failure(5, "skin file damaged"); }; },
         {procedures::errorReportText(FormLoad, 102, "skin file damaged")}},
        {"sample list", false, [](StartUpSteps& s) { s.prepareSampleList = [] { throw Failure(6, ""); }; },
         {procedures::errorReportText(FormLoad, 108, "Overflow"),
          procedures::errorReportText(FormLoad, 124, "Overflow")}},
        {"web visit", false, [](StartUpSteps& s) { s.drawOneToHundred = []() -> int { throw Failure(5, ""); }; },
         {procedures::errorReportText(FormLoad, 108, "Invalid procedure call or argument")}},
        {"presentation program check", false,
         [](StartUpSteps& s) { s.checkPowerPointInstalled = [] { throw Failure(429, ""); }; },
         {procedures::errorReportText(FormLoad, 132, "ActiveX component can't create object")}},
        // A failing read is a failing branch condition: the sample list is prepared each time.
        {"settings store", true, [](StartUpSteps&) {},
         {procedures::errorReportText(FormLoad, 108, "settings unreadable"),
          procedures::errorReportText(FormLoad, 124, "settings unreadable")}},
    };
    // Each case gets its own log, prompts, settings and form, so no report or read carries over
    // between cases.
    for (const auto& c : cases) {
        QStringList log;
        platform::ScriptedPrompts prompts;
        platform::RecordingShell shell;
        LoggingSettings settings;
        platform::RecordingAutomation automation;
        settings.log = &log;
        settings.failing = c.settingsFail;
        StartUpSteps steps;
        steps.prepareSampleList = [&log] { log << "prepare samples"; };
        steps.drawOneToHundred = [] { return 50; };
        c.breakStep(steps);
        Form1 form{Services{prompts, shell, settings, automation.registry}};
        form.setStartUpSteps(steps);
        procedures::setApplicationTitle(QString());

        // Form_Load returns true even after a step fails, and the checks below show the title and
        // list column were still set up.
        EXPECT_TRUE(form.Form_Load()) << c.what;
        QStringList texts;
        for (const auto& asked : prompts.messages()) {
            texts << asked.text;
            EXPECT_EQ(asked.caption, "Application Error");
            EXPECT_EQ(asked.style, 48);
        }
        EXPECT_EQ(texts, c.expectedReports) << c.what;
        EXPECT_EQ(form.windowTitle(), "Veltrano") << c.what;
        EXPECT_EQ(procedures::applicationTitle(), "Veltrano") << c.what;
        EXPECT_EQ(form.ListView1->columnCount(), 1) << c.what;
        EXPECT_EQ(form.ListView1->columnWidth(0), 467) << c.what;
        if (c.settingsFail) {
            EXPECT_EQ(log.count("prepare samples"), 2);
        }
    }
}

TEST_F(FormLoadTest, VisitsTheWebSiteOnlyWhenTheDrawIsSeven)
{
    // Draws on both sides of 7 and at the ends of the range show that only exactly 7 opens the
    // site.
    for (const int draw : {1, 6, 7, 8, 100}) {
        platform::RecordingShell shell;
        Form1 form{Services{prompts, shell, settings, automation.registry}};
        StartUpSteps steps;
        steps.drawOneToHundred = [draw] { return draw; };
        form.setStartUpSteps(steps);
        ASSERT_TRUE(form.Form_Load());
        EXPECT_EQ(shell.openedAddresses, draw == 7 ? QStringList{"https://veltrano.example/"} : QStringList{}) << draw;
    }
}

// The hand cursor file sits beside the program.
struct HandCursorFile : FileBesideProgram {
    explicit HandCursorFile(const QByteArray& content) : FileBesideProgram("HAND-M.CUR", content) {}
};

TEST_F(FormLoadTest, LoadsTheHandCursorWhenItsFileIsThereAndReportsADamagedOne)
{
    {
        // A 16 x 16 black PNG is a readable picture, so the cursor loads and the custom pointer
        // becomes a bitmap cursor.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The file exists only inside this block, so it is deleted before the damaged one is
        // written.
        HandCursorFile file(png);
        ASSERT_TRUE(form.Form_Load());
        EXPECT_TRUE(prompts.asked().empty());
        form.setMousePointer(procedures::CustomPointer);
        EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);
    }
    {
        HandCursorFile file("not a picture");
        Form1 second{Services{prompts, shell, settings, automation.registry}};
        ASSERT_TRUE(second.Form_Load());
        EXPECT_EQ(reports(), QStringList{procedures::errorReportText(FormLoad, 106, "Invalid picture")});
        second.setMousePointer(procedures::CustomPointer);
        EXPECT_EQ(second.cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(second.windowTitle(), "Veltrano");
    }
}

// A 16 x 16 cursor file: the icon directory with type 2, one entry that keeps the hot spot where an
// icon keeps planes and bit count, then a 32-bit bitmap (XOR image, then the AND mask).
QByteArray cursorFile(quint16 hotX, quint16 hotY)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // 40 bytes of bitmap header, 16 x 16 pixels at 4 bytes each, and 16 mask rows of 4 bytes (16
    // one-bit pixels padded to 32 bits): 40 + 1024 + 64 = 1128.
    const quint32 imageSize = 40 + 16 * 16 * 4 + 16 * 4;
    // Reserved, type 2 for a cursor, and one entry.
    out << quint16(0) << quint16(2) << quint16(1);
    // The entry ends with the image size and offset 22, which is the 6-byte directory header plus
    // this 16-byte entry.
    out << quint8(16) << quint8(16) << quint8(0) << quint8(0) << hotX << hotY << imageSize << quint32(22);
    // A bitmap height of 32 is twice the image height because it covers both the colour image and
    // the mask; the header also gives 1 plane, 32 bits per pixel and no compression.
    out << quint32(40) << qint32(16) << qint32(32) << quint16(1) << quint16(32) << quint32(0) << quint32(0)
        << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int pixel = 0; pixel < 16 * 16; ++pixel)
        out << quint32(0xff000000);
    for (int row = 0; row < 16; ++row)
        out << quint32(0);
    return bytes;
}

TEST_F(FormLoadTest, TheHandCursorKeepsTheHotSpotItsFileRecords)
{
    HandCursorFile file(cursorFile(5, 11));
    ASSERT_TRUE(form.Form_Load());
    EXPECT_TRUE(prompts.asked().empty());
    form.setMousePointer(procedures::CustomPointer);
    EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);
    // The hot spot (5, 11) comes from the file's entry, not from the image centre.
    EXPECT_EQ(form.cursor().hotSpot(), QPoint(5, 11));
}

}  // namespace
}  // namespace veltrano::app
