/*
 * The text the help button shows in an OK-only message box.
 */
#pragma once

#include <QString>

namespace veltrano::app {

inline const QString HelpNote = QStringLiteral(
    "This program works with PowerPoint Presentations like .ppt and .pptx but not PowerPoint Shows like .pps");

}  // namespace veltrano::app
