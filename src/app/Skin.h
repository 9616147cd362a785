#pragma once

#include <QString>

class QWidget;

namespace veltrano::app {

// The skin file beside the program: a Qt style sheet.
QString skinFilePath();

// When skinFile is a plain file that is not hidden, the window and its frames, option buttons, check
// boxes and labels take the button-face colour, then the window takes the style sheet the file
// holds. A file that cannot be read is failure 75 and one Qt cannot parse is failure 380; either
// way the colours already changed stay and the window keeps its style. No file: nothing changes.
void ApplySkin(QWidget& window, const QString& skinFile);

}  // namespace veltrano::app
