/*
 * Builds the error-report text and shows it as a warning box, under the fixed error caption,
 * through the Prompts it is given.
 */
#include "procedures/ErrorReport.h"

#include "platform/Prompts.h"

namespace veltrano::procedures {

QString errorReportText(const QString& location, int statementNumber, const QString& description)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ")
           + QString::number(statementNumber) + QStringLiteral("\r\r")
           + QStringLiteral("Please email screenshot of this message to ") + SupportEmailAddress;
}

void ShowErrorReport(platform::Prompts& prompts, const QString& location, int statementNumber,
                     const QString& description)
{
    // The answer is ignored; the warning style offers only OK.
    prompts.messageBox(errorReportText(location, statementNumber, description), platform::StyleOkWarning,
                       ErrorReportCaption);
}

}  // namespace veltrano::procedures
