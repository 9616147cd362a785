#include "procedures/ApplicationTitle.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veltrano::procedures {
namespace {

TEST(ApplicationTitle, IsCutAtTheLastSpaceOnceAndWhileLongerThanForty)
{
    const std::pair<QString, QString> cases[] = {
        {"Veltrano", "Veltrano"},  // no space to cut at: kept whole
        {"Veltrano Deck Rotator", "Veltrano Deck"},
        {"Veltrano ", "Veltrano"},
        {" Veltrano", ""},
        {"The Quite Remarkably Long Product Title Of Veltrano", "The Quite Remarkably Long Product Title"},
        {"A Title Whose First Word Is Veryveryveryveryveryveryverylong Indeed",
         "A Title Whose First Word Is"},
        {"Short Veryveryveryveryveryveryveryveryveryveryverylong Tail", "Short"},
        {"Veryveryveryveryveryveryveryveryveryveryverylong Tail", "Veryveryveryveryveryveryveryveryveryveryverylong"},
        {"", ""},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(shortenedTitle(title), expected) << title.toStdString();
}

TEST(ApplicationTitle, SetFromTheProductTitleKeepsVeltranoWhole)
{
    setApplicationTitle(QString());
    SetApplicationTitle();
    EXPECT_EQ(applicationTitle(), "Veltrano");
}

}  // namespace
}  // namespace veltrano::procedures
