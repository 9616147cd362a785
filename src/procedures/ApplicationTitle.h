#pragma once

#include <QString>

namespace veltrano::procedures {

inline const QString ProductTitle = QStringLiteral("Veltrano");

// The caption of every message box that names no caption of its own. Empty until start-up sets it.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// Cuts the title at its last space, once and then while it is longer than 40 characters. A title
// with no space left to cut at is kept whole rather than cut to nothing.
QString shortenedTitle(QString title);

// Sets the application title from the product title.
void SetApplicationTitle();

}  // namespace veltrano::procedures
