#pragma once

#include <QString>

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::procedures {

inline const QString SupportEmailAddress = QStringLiteral("support@veltrano.example");
inline const QString ErrorReportCaption = QStringLiteral("Application Error");

// The report exactly as the user reads it: the description, CR LF, the location text (which ends
// in a blank), "at line " and the number, two CRs, then the request for a screenshot.
QString errorReportText(const QString& location, int statementNumber, const QString& description);

// Shows the report as a modal warning box and returns when the user has closed it.
void ShowErrorReport(platform::Prompts& prompts, const QString& location, int statementNumber,
                     const QString& description);

}  // namespace veltrano::procedures
