#pragma once

#include <QCursor>
#include <QString>
#include <optional>

namespace veltrano::app {

// Loads a cursor or icon file as a mouse cursor, keeping the hot spot that a cursor file records.
// A file that cannot be read as a picture is failure 481.
QCursor loadCursorFile(const QString& path);

// The drag cursor from drag.ico beside the program; none when that file is missing or unreadable.
std::optional<QCursor> dragCursorBesideProgram();

}  // namespace veltrano::app
