/*
 * Pins the exact text, caption and style of the error report for each report location, and the
 * standard wording looked up by failure number. Each report case uses its own prompts, so exactly
 * one message is expected per case.
 */
#include "app/ErrorReport.h"
#include "app/ReportLocations.h"
#include "app/StandardFailureTexts.h"
#include "platform/testing/ScriptedPrompts.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

struct ReportCase {
    QString location;
    int number;
    QString description;
    QString expected;
};

TEST(ErrorReport, ShowsTheExactTextAsAWarningCalledApplicationError)
{
    const QString request = QStringLiteral("Please email screenshot of this message to support@veltrano.example");
    // Each expected text is built the same way: the description, then CR LF, then the location
    // followed directly by "at line" and the number, then two CRs, then the fixed request. An
    // empty description leaves the text starting with CR LF, and a description with its own line
    // break is kept unchanged.
    const ReportCase cases[] = {
        {LocationStartRotating, 120, QStringLiteral("Type mismatch"),
         "Type mismatch\r\nin Pivarel2021/08/31.Form1.PushButton7_Click at line 120\r\r" + request},
        {LocationFormLoad, 102, QString(), "\r\nin Pivarel2021/08/31.Form1.Form_Load at line 102\r\r" + request},
        {LocationClearList, 100, QStringLiteral("Permission denied"),
         "Permission denied\r\nin Pivarel2021/08/31.Form1.PushButton1_Click at line 100\r\r" + request},
        {LocationHelp, 100, QStringLiteral("x"), "x\r\nin Pivarel2021/08/31.Form1.PushButton2_Click at line 100\r\r" + request},
        {LocationAddFiles, 104, QStringLiteral("a\r\nb"),
         "a\r\nb\r\nin Pivarel2021/08/31.Form1.PushButton3_Click at line 104\r\r" + request},
        {LocationLoadSamples, 100, QStringLiteral("Overflow"),
         "Overflow\r\nin Pivarel2021/08/31.Form1.PushButton4_Click at line 100\r\r" + request},
        {LocationAddFolder, 1000, QStringLiteral("Path not found"),
         "Path not found\r\nin Pivarel2021/08/31.Form1.PushButton6_Click at line 1000\r\r" + request},
        {LocationFolderWalk, 7, QStringLiteral("Disk not ready"),
         "Disk not ready\r\nin Morvanthe2021/08/31.AddFolder.GetSubDirectories2016 at line 7\r\r" + request},
    };
    for (const ReportCase& c : cases) {
        platform::ScriptedPrompts prompts;
        ShowErrorReport(prompts, c.location, c.number, c.description);
        ASSERT_EQ(prompts.asked().size(), 1u);
        EXPECT_EQ(prompts.asked()[0].kind, "message");
        EXPECT_EQ(prompts.asked()[0].text, c.expected);
        EXPECT_EQ(prompts.asked()[0].caption, "Application Error");
        // Caption and style are compared as fixed values whatever the location, with the style
        // checked as the number 48.
        EXPECT_EQ(prompts.asked()[0].style, 48);
    }
}

TEST(StandardFailureTexts, GiveTheRunTimeWordingAndAFallback)
{
    // Known numbers map to their run-time wording, while 0 and a large negative number both get
    // the application-defined fallback.
    const std::pair<int, QString> cases[] = {
        {91, QStringLiteral("Object variable or With block variable not set")},
        {6, QStringLiteral("Overflow")},
        {53, QStringLiteral("File not found")},
        {481, QStringLiteral("Invalid picture")},
        {35600, QStringLiteral("Index out of bounds")},
        {0, QStringLiteral("Application-defined or object-defined error")},
        {-2147024891, QStringLiteral("Application-defined or object-defined error")},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(standardFailureText(number), text) << number;
}

}  // namespace
}  // namespace veltrano::app
