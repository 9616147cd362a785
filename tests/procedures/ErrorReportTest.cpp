#include "procedures/ErrorReport.h"
#include "procedures/StandardFailureTexts.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace veltrano::procedures {
namespace {

TEST(ErrorReport, ShowsTheExactTextAsAWarningCalledApplicationError)
{
    platform::ScriptedPrompts prompts;
    ShowErrorReport(prompts, QStringLiteral("in Pivarel2021/08/31.Form1.PushButton7_Click "), 120,
                    QStringLiteral("a\r\nb"));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].kind, "message");
    EXPECT_EQ(prompts.asked()[0].text, "a\r\nb\r\nin Pivarel2021/08/31.Form1.PushButton7_Click at line 120\r\r"
                                       "Please email screenshot of this message to support@veltrano.example");
    EXPECT_EQ(prompts.asked()[0].caption, "Application Error");
    EXPECT_EQ(prompts.asked()[0].style, 48);
}

TEST(StandardFailureTexts, GiveTheRunTimeWordingAndAFallback)
{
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
}  // namespace veltrano::procedures
