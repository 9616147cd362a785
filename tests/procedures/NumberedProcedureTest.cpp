#include "common/Failure.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ErrorReport.h"
#include "procedures/NumberedProcedure.h"
#include "procedures/ObjectRef.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace veltrano::procedures {
namespace {

const QString Location = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton7_Click ");

QStringList shownTexts(const platform::ScriptedPrompts& prompts)
{
    QStringList texts;
    for (const auto& asked : prompts.messages())
        texts << asked.text;
    return texts;
}

QString report(int number, const QString& description)
{
    return errorReportText(Location, number, description);
}

[[noreturn]] void fail(const char* description)
{
    throw Failure(5, description);
}

TEST(NumberedProcedure, ThreeFailingStatementsGiveThreeReportsInOrderThenTheFourthRuns)
{
    platform::ScriptedPrompts prompts;
    QStringList ran;
    runNumberedProcedure({{100, [&] { ran << "100"; fail("first"); }},
                          {102, [&] { ran << "102"; fail("second"); }},
                          {104, [&] { ran << "104"; fail("third"); }},
                          {106, [&] { ran << "106"; }}},
                         prompts, Location);

    EXPECT_EQ(ran, (QStringList{"100", "102", "104", "106"}));
    EXPECT_EQ(shownTexts(prompts),
              (QStringList{report(100, "first"), report(102, "second"), report(104, "third")}));
}

TEST(NumberedProcedure, AFailureInACalledRoutineReportsTheCallerAndResumesAfterTheCall)
{
    platform::ScriptedPrompts prompts;
    QStringList ran;
    const auto routine = [&] {
        ran << "routine start";
        fail("deep down");
        ran << "routine rest";
    };
    runNumberedProcedure({{118, [&] { ran << "118"; }},
                          {120, [&] { routine(); ran << "120 rest"; }},
                          {122, [&] { ran << "122"; }}},
                         prompts, Location);

    EXPECT_EQ(ran, (QStringList{"118", "routine start", "122"}));
    EXPECT_EQ(shownTexts(prompts), QStringList{report(120, "deep down")});
}

TEST(NumberedProcedure, AFailingBranchConditionRunsTheBranchsFirstStatement)
{
    // If <condition> Then [102] [104] Else [106] End If, [108]
    const auto procedure = [](bool conditionFails, bool condition, QStringList& ran) {
        return std::vector<Statement>{
            {100,
             [&ran, conditionFails, condition] {
                 ran << "if";
                 if (conditionFails)
                     fail("condition");
                 return condition ? Flow::next() : Flow::jumpTo(106);
             }},
            {102, [&ran] { ran << "then 102"; }},
            {104, [&ran] { ran << "then 104"; return Flow::jumpTo(108); }},
            {106, [&ran] { ran << "else 106"; }},
            {108, [&ran] { ran << "after 108"; }}};
    };
    const struct {
        bool conditionFails;
        bool condition;
        QStringList expected;
    } cases[] = {
        {false, true, {"if", "then 102", "then 104", "after 108"}},
        {false, false, {"if", "else 106", "after 108"}},
        {true, false, {"if", "then 102", "then 104", "after 108"}},
    };
    for (const auto& c : cases) {
        platform::ScriptedPrompts prompts;
        QStringList ran;
        runNumberedProcedure(procedure(c.conditionFails, c.condition, ran), prompts, Location);
        EXPECT_EQ(ran, c.expected);
        EXPECT_EQ(shownTexts(prompts).size(), c.conditionFails ? 1 : 0);
    }
}

TEST(NumberedProcedure, AnUnnumberedStatementReportsTheNumberBeforeIt)
{
    platform::ScriptedPrompts prompts;
    runNumberedProcedure({{Unnumbered, [] { fail("before any number"); }},
                          {132, [] {}},
                          {Unnumbered, [] { fail("release"); }},
                          {Unnumbered, [] { fail("release again"); }},
                          {134, [] { fail("own"); }}},
                         prompts, Location);

    EXPECT_EQ(shownTexts(prompts), (QStringList{report(0, "before any number"), report(132, "release"),
                                                report(132, "release again"), report(134, "own")}));
}

TEST(NumberedProcedure, ALoopWrittenWithJumpsGoesOnAfterAFailingPass)
{
    // For i = 1 To 3: [110] work on i: Next
    platform::ScriptedPrompts prompts;
    int i = 1;
    QStringList worked;
    runNumberedProcedure({{108, [&] { i = 1; }},
                          {110,
                           [&] {
                               if (i == 2)
                                   fail("second file");
                               worked << QString::number(i);
                           }},
                          {112, [&] { return ++i <= 3 ? Flow::jumpTo(110) : Flow::next(); }},
                          {114, [&] { worked << "done"; return Flow::finish(); }},
                          {116, [&] { worked << "never"; }}},
                         prompts, Location);

    EXPECT_EQ(worked, (QStringList{"1", "3", "done"}));
    EXPECT_EQ(shownTexts(prompts), QStringList{report(110, "second file")});
}

TEST(NumberedProcedure, TheReportCarriesTheDescriptionOrTheStandardText)
{
    const struct {
        std::function<void()> failure;
        QString description;
    } cases[] = {
        {[] { throw Failure(53, "Cannot open deck.pptx: it is damaged"); }, "Cannot open deck.pptx: it is damaged"},
        {[] { throw Failure(53, ""); }, "File not found"},
        {[] { throw Failure(31000, ""); }, "Application-defined or object-defined error"},
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw std::runtime_error("disk vanished"); }, "disk vanished"},
    };
    for (const auto& c : cases) {
        platform::ScriptedPrompts prompts;
        bool lastRan = false;
        runNumberedProcedure({{100, c.failure}, {102, [&] { lastRan = true; }}}, prompts, Location);
        EXPECT_EQ(shownTexts(prompts), QStringList{report(100, c.description)});
        EXPECT_TRUE(lastRan);
    }
}

struct Presentation {
    int slides = 3;
};

TEST(NumberedProcedure, UsingAnEmptyReferenceIsReportedAsFailure91)
{
    platform::ScriptedPrompts prompts;
    ObjectRef<Presentation> never;
    ObjectRef<Presentation> released(std::make_shared<Presentation>());
    int seen = 0;
    runNumberedProcedure({{100, [&] { seen += released->slides; }},
                          {102, [&] { released.release(); }},
                          {104, [&] { seen += released->slides; }},
                          {106, [&] { seen += never->slides; }},
                          {108, [&] { seen += 10; }}},
                         prompts, Location);

    const QString notSet = QStringLiteral("Object variable or With block variable not set");
    EXPECT_EQ(shownTexts(prompts), (QStringList{report(104, notSet), report(106, notSet)}));
    EXPECT_EQ(seen, 13);
}

}  // namespace
}  // namespace veltrano::procedures
