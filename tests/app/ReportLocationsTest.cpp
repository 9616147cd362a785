/*
 * Checks that ShowErrorReport turns each procedure's location constant, a line number and a
 * description into exactly one message prompt. The text must be the description, then the
 * location's qualified name with "at line" and the number, then a closing request line. The
 * caption must be "Application Error" and the style 48.
 */
#include "app/Form1.h"
#include "filelist/AddFilesByDialog.h"
#include "filelist/AddFolder.h"
#include "filelist/AddFolderIntake.h"
#include "filelist/ListGestures.h"
#include "filelist/SampleFiles.h"
#include "procedures/ErrorReport.h"
#include "rotation/BatchRotationRun.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

// One expected report: the location constant passed to ShowErrorReport, its line number and
// description, and the whole text the prompt must receive.
struct ReportCase {
    QString location;
    int number;
    QString description;
    QString expected;
};

TEST(ReportLocations, EachProcedureNamesItsOwnPlaceInTheReport)
{
    const QString request = QStringLiteral("Please email screenshot of this message to support@veltrano.example");
    // The layout of each expected text is the description, then \r\n, the location and "at line"
    // with the number, then \r\r and the request. An empty description leaves the text starting
    // with \r\n, and a description that holds its own \r\n keeps it unchanged.
    const ReportCase cases[] = {
        {rotation::LocationStartRotating, 120, QStringLiteral("Type mismatch"),
         "Type mismatch\r\nin Pivarel2021/08/31.Form1.PushButton7_Click at line 120\r\r" + request},
        {LocationFormLoad, 102, QString(), "\r\nin Pivarel2021/08/31.Form1.Form_Load at line 102\r\r" + request},
        {filelist::LocationClearList, 100, QStringLiteral("Permission denied"),
         "Permission denied\r\nin Pivarel2021/08/31.Form1.PushButton1_Click at line 100\r\r" + request},
        {LocationHelp, 100, QStringLiteral("x"), "x\r\nin Pivarel2021/08/31.Form1.PushButton2_Click at line 100\r\r" + request},
        {filelist::LocationAddFiles, 104, QStringLiteral("a\r\nb"),
         "a\r\nb\r\nin Pivarel2021/08/31.Form1.PushButton3_Click at line 104\r\r" + request},
        {filelist::LocationLoadSamples, 100, QStringLiteral("Overflow"),
         "Overflow\r\nin Pivarel2021/08/31.Form1.PushButton4_Click at line 100\r\r" + request},
        {filelist::LocationAddFolder, 1000, QStringLiteral("Path not found"),
         "Path not found\r\nin Pivarel2021/08/31.Form1.PushButton6_Click at line 1000\r\r" + request},
        {filelist::LocationFolderWalk, 7, QStringLiteral("Disk not ready"),
         "Disk not ready\r\nin Morvanthe2021/08/31.AddFolder.GetSubDirectories2016 at line 7\r\r" + request},
    };
    for (const ReportCase& c : cases) {
        // A fresh prompt double for each case, so asked() holds only this case's report.
        platform::ScriptedPrompts prompts;
        procedures::ShowErrorReport(prompts, c.location, c.number, c.description);
        ASSERT_EQ(prompts.asked().size(), 1u);
        EXPECT_EQ(prompts.asked()[0].kind, "message");
        EXPECT_EQ(prompts.asked()[0].text, c.expected);
        EXPECT_EQ(prompts.asked()[0].caption, "Application Error");
        EXPECT_EQ(prompts.asked()[0].style, 48);
    }
}

}  // namespace
}  // namespace veltrano::app
