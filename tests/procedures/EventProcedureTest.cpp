#include "common/Failure.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ProgramEnd.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace veltrano::procedures {
namespace {

// Procedures without a report of their own (list gestures, drops) must not let a failure reach Qt.
TEST(EventProcedure, AFailureTheProcedureDidNotReportIsShownAsAWarning)
{
    setApplicationTitle(QStringLiteral("Veltrano"));
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw Failure(35600, ""); }, "Index out of bounds"},
        {[] { throw Failure(70, "Cannot write /home/ann/talk.pptx"); }, "Cannot write /home/ann/talk.pptx"},
    };
    for (const auto& [procedure, text] : cases) {
        platform::ScriptedPrompts prompts;
        runEventProcedure(prompts, procedure);
        const auto shown = prompts.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].caption, "Veltrano");
        EXPECT_EQ(shown[0].style, 48);
    }
}

}  // namespace
}  // namespace veltrano::procedures
