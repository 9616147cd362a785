#pragma once

#include <QCursor>
#include <QString>

namespace veltrano::app {

// Loads a cursor or icon file as a mouse cursor, keeping the hot spot that a cursor file records.
// A file that cannot be read as a picture is failure 481.
QCursor loadCursorFile(const QString& path);

}  // namespace veltrano::app
