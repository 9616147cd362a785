/*
 * Checks how sample file paths are scrambled for the settings store, and how the samples list is
 * prepared and then loaded into the file list. The scrambling tests trace EncodeWithKey and
 * DecodeWithKey byte by byte, covering wrap-around, the length limit and an empty key. The fixture
 * gives each test a program folder with a Samples tree, a list widget, scripted prompts, a shell
 * that records opened folders, and settings held in memory. PrepareSampleList writes the scrambled
 * snapshot; load() reads it back into the list and then asks whether to open the samples folder.
 */
#include "filelist/SampleFiles.h"

#include "MadeTree.h"
#include "common/Failure.h"
#include "filelist/SampleFiles.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ErrorReport.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace veltrano::filelist {
namespace {

const QString Snapshot = QStringLiteral("Quillmere/Veltrano/Snapshot");
const QString Question = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that you can view "
    "them before working with them)?");

// Builds a QString with one UTF-16 code per entry, so expected stored texts can be written as
// numbers.
QString fromCodes(std::initializer_list<int> codes)
{
    QString text;
    for (const int code : codes)
        text.append(QChar(code));
    return text;
}

TEST(SampleScrambling, EveryCharacterComesBackAndTheStoredCodesStayWithin1To255)
{
    QString text;
    for (int code = 1; code <= 255; ++code)
        text.append(QChar(code));
    // The non-ASCII letters and the character outside the basic plane become several UTF-8 bytes
    // each, so the stored text is longer than the input. The trailing bar is the separator the
    // snapshot puts between paths.
    text += QString::fromUtf8("/home/zoë/日本語/\xF0\x9F\x93\x8A deck.pptx|");

    const QString stored = EncodeWithKey(text, SampleKey);
    // One stored character for each UTF-8 byte of the input, and each stays within 1 to 255, so no
    // zero code is ever stored.
    EXPECT_EQ(stored.size(), text.toUtf8().size());
    for (const QChar c : stored) {
        EXPECT_GE(c.unicode(), 1);
        EXPECT_LE(c.unicode(), 255);
    }
    EXPECT_EQ(DecodeWithKey(stored, SampleKey), text);
}

TEST(SampleScrambling, EachByteIsShiftedByTheKeyInTurnWrappingPast255)
{
    const struct {
        QString text;
        QString stored;
    } cases[] = {
        {"", ""},
        // "lanterns" is 108 97 110 116 101 114 110 115, then again from 108.
        {"AAAAAAAAA", fromCodes({173, 162, 175, 181, 166, 179, 175, 180, 173})},
        // "é" is the bytes 195 169: 195 + 108 and 169 + 97 are past 255 and lose 255.
        {QString::fromUtf8("é"), fromCodes({48, 11})},
        // "Þ" is 195 158: 158 + 97 is exactly 255 and stays.
        {QString::fromUtf8("Þ"), fromCodes({48, 255})},
    };
    // Each case is checked both ways, so decoding must undo the wrap exactly: 48 comes back as 48
    // - 108 + 255 = 195.
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeWithKey(c.text, SampleKey), c.stored) << c.text.toStdString();
        EXPECT_EQ(DecodeWithKey(c.stored, SampleKey), c.text) << c.text.toStdString();
    }
}

TEST(SampleScrambling, LongTextsOverflowAndAnEmptyKeyIsAnInvalidCall)
{
    // 32766 one-byte characters is the longest text that still goes through; one more raises
    // failure 6 below.
    EXPECT_EQ(DecodeWithKey(EncodeWithKey(QString(32766, 'x'), SampleKey), SampleKey), QString(32766, 'x'));
    // An empty text comes back empty even with an empty key, so the empty-key failure below needs
    // a non-empty text.
    EXPECT_EQ(EncodeWithKey(QString(), QString()), QString());
    const struct {
        QString text;
        QString key;
        int failure;
    } cases[] = {
        {QString(32767, 'x'), SampleKey, 6},
        {"deck", QString(), 5},
    };
    for (const auto& c : cases) {
        // Both directions must raise the same numbered Failure, and returning normally counts as a
        // test failure.
        for (const auto& scramble : {EncodeWithKey, DecodeWithKey}) {
            try {
                scramble(c.text, c.key);
                ADD_FAILURE() << "no failure " << c.failure;
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.number(), c.failure);
            }
        }
    }
    // Counted in bytes: 16384 two-byte characters are 32768 of them.
    EXPECT_THROW(EncodeWithKey(QString(16384, QChar(0xE9)), SampleKey), Failure);
}

// Each test gets a fresh program folder. Samples holds two top-level files, a hidden one and a
// file in the More subfolder, and a file named veltrano sits beside Samples.
struct SampleFilesTest : ::testing::Test {
    testing::MadeTree program;  // the program's folder
    testing::ListWidget list;
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;

    SampleFilesTest()
    {
        procedures::setApplicationTitle(QStringLiteral("Veltrano"));
        program.folder("Samples/More");
        program.files({"Samples/Wide.pptx", "Samples/classic.pptx", "Samples/.hidden.odp", "Samples/More/deeper.pptx",
                       "veltrano"});
    }

    QString sample(const QString& name) const { return program.path("Samples/" + name); }
    // The snapshot as plain text, decoded straight from the stored settings value.
    QString decodedSnapshot() const { return DecodeWithKey(settings.values.value(Snapshot), SampleKey); }
    void load() { LoadSampleFiles(list.list, prompts, shell, settings, program.path("Samples")); }
};

TEST_F(SampleFilesTest, ThePreparedListHoldsTheSamplesFolderFilesScrambled)
{
    PrepareSampleList(settings, program.path("Samples"));
    // Only files directly in Samples are listed. The hidden one is included and deeper.pptx in
    // More is left out. They are sorted without regard to case, which puts classic before Wide,
    // and joined by bars.
    EXPECT_EQ(decodedSnapshot(), sample(".hidden.odp") + "|" + sample("classic.pptx") + "|" + sample("Wide.pptx"));

    // Without a samples folder the empty text is stored, so the next start prepares it again.
    testing::MadeTree bare;
    PrepareSampleList(settings, bare.path("Samples"));
    EXPECT_EQ(settings.values.value(Snapshot), QString());
}

TEST_F(SampleFilesTest, LoadingTwiceListsEverySampleOnceAndAsksBothTimes)
{
    PrepareSampleList(settings, program.path("Samples"));
    ASSERT_TRUE(QFile::remove(sample("Wide.pptx")));  // deleted since: passed over
    list.list.AppendPath(sample("CLASSIC.pptx"));      // the user's own spelling is another entry

    // A load adds no path already in the list, so the second load adds nothing but still asks the
    // question again.
    load();
    load();

    // The user's own entry stays first, then the stored samples follow in snapshot order, with the
    // deleted one skipped.
    EXPECT_EQ(list.texts(), (QStringList{sample("CLASSIC.pptx"), sample(".hidden.odp"), sample("classic.pptx")}));
    const auto asked = prompts.messages();
    ASSERT_EQ(asked.size(), 2u);
    for (const auto& question : asked) {
        EXPECT_EQ(question.text, Question);
        EXPECT_EQ(question.style, 4);
        EXPECT_EQ(question.caption, "Veltrano");
    }
    // With no scripted answer, no folder is opened.
    EXPECT_TRUE(shell.openedFolders.isEmpty());
}

TEST_F(SampleFilesTest, YesOpensTheSamplesFolder)
{
    prompts.scriptMessageAnswer(6);
    load();
    // The opened folder path ends in a separator.
    EXPECT_EQ(shell.openedFolders, QStringList{program.path("Samples/")});
}

TEST_F(SampleFilesTest, WithoutAStoredListNothingIsAddedAndTheQuestionIsStillAsked)
{
    // Both a missing key and a stored empty string are tried; each must leave the list empty and
    // ask exactly one question.
    for (const QString& stored : {QString(), QString("")}) {
        settings.values.remove(Snapshot);
        if (!stored.isNull())
            settings.values.insert(Snapshot, stored);
        // Clearing the recorded prompts makes each pass count only its own question.
        prompts.clear();
        load();
        EXPECT_EQ(list.list.count(), 0);
        EXPECT_EQ(prompts.messages().size(), 1u);
    }
}

TEST_F(SampleFilesTest, TheButtonReportsAFailureAt100AndAsksNothingMore)
{
    // 40000 characters is past the 32766 that decoding accepts, so the stored text overflows when
    // it is read.
    settings.values.insert(Snapshot, QString(40000, 'x'));
    LoadSampleFilesButton(list.list, prompts, shell, settings, program.path("Samples"));

    const auto shown = prompts.messages();
    // The error report is the only message shown, so the failure stops the procedure before the
    // folder question.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, procedures::errorReportText(filelist::LocationLoadSamples, 100, "Overflow"));
    EXPECT_EQ(shown[0].style, 48);
}

}  // namespace
}  // namespace veltrano::filelist
