#pragma once

#include "platform/Prompts.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace veltrano::platform {

// The longest text the open-file dialog may hand back; a longer selection is Failure 20476.
constexpr qsizetype MaxSelectionLength = 30000;

// The text as a box draws it: CR LF, CR alone and LF alone each become one line break.
QString toDisplayText(const QString& text);

// "Name|pattern|Name|pattern|" as Qt's name filters, "Name (patterns)". Qt's matching differs
// from the file search's: "*.*" becomes "*" so names without a dot still show, and several
// patterns joined by ";" are joined by spaces.
QStringList toQtNameFilters(const QString& filter);

// The picked paths in the form Prompts::openFiles returns: one path as it is; several as their
// common folder followed by each path relative to it, NUL-separated. Throws Failure 20476 when
// that text is longer than MaxSelectionLength.
QString selectionText(const QStringList& paths);

// The buttons and icon a message style asks for: Yes/No for 4, otherwise OK; the warning icon
// for 48, otherwise none.
QMessageBox::StandardButtons messageButtons(int style);
QMessageBox::Icon messageIcon(int style);

}  // namespace veltrano::platform
