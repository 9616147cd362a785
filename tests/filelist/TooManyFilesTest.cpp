/*
 * Runs a two-step numbered procedure whose first step makes the scripted file dialog fail, with
 * endOnTooManyFiles as the failure handler. For one failure number the handler shows its own note
 * and ends the procedure, so the second step never runs. Any other number is shown as an
 * application error report for step 100, and the procedure carries on to the second step.
 */
#include "filelist/TooManyFiles.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ErrorReport.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace veltrano::filelist {
namespace {

TEST(TooManyFiles, EndsTheProcedureWithItsOwnNoteAndReportsAnyOtherFailure)
{
    procedures::setApplicationTitle(QStringLiteral("Veltrano"));
    const QString addFiles = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton3_Click ");
    const struct {
        int failure;
        QString shown;
        QString caption;
        int style;
        bool procedureGoesOn;
    } cases[] = {
        {20476, "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.", "Veltrano",
         0, false},
        {32755, procedures::errorReportText(addFiles, 100, "Application-defined or object-defined error"),
         "Application Error", 48, true},
    };
    for (const auto& c : cases) {
        // Fresh prompts for each case, so each case checks that exactly one message was shown.
        platform::ScriptedPrompts prompts;
        prompts.scriptOpenFilesFailure(c.failure);
        bool afterRan = false;
        // The step numbered 100 triggers the scripted failure; the step numbered 102 only records
        // that it ran.
        procedures::runNumberedProcedure({{100, [&] { prompts.openFiles({}); }}, {102, [&] { afterRan = true; }}},
                                         prompts, addFiles, endOnTooManyFiles(prompts));
        const auto shown = prompts.messages();
        ASSERT_EQ(shown.size(), 1u) << c.failure;
        EXPECT_EQ(shown[0].text, c.shown);
        EXPECT_EQ(shown[0].caption, c.caption);
        EXPECT_EQ(shown[0].style, c.style);
        EXPECT_EQ(afterRan, c.procedureGoesOn);
    }
}

}  // namespace
}  // namespace veltrano::filelist
