#include "app/CursorFile.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "procedures/StandardFailureTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QtEndian>

namespace veltrano::app {

namespace {

// A .cur file starts like an icon file with type 2; its first entry keeps the hot spot where an
// icon keeps planes and bit count.
QPoint hotSpotOf(const QString& path, const QPixmap& pixmap)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {-1, -1};
    char head[14];
    if (file.read(head, sizeof head) != sizeof head || qFromLittleEndian<quint16>(head + 2) != 2)
        return {-1, -1};
    const int x = qFromLittleEndian<quint16>(head + 10);
    const int y = qFromLittleEndian<quint16>(head + 12);
    if (x >= pixmap.width() || y >= pixmap.height())
        return {-1, -1};
    return {x, y};
}

}  // namespace

QCursor loadCursorFile(const QString& path)
{
    QPixmap pixmap;
    if (!pixmap.load(path))
        throw Failure(failure::InvalidPicture, "");
    const QPoint hotSpot = hotSpotOf(path, pixmap);
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

std::optional<QCursor> dragCursorBesideProgram()
{
    try {
        return loadCursorFile(QCoreApplication::applicationDirPath() + QStringLiteral("/drag.ico"));
    } catch (const Failure&) {
        return std::nullopt;
    }
}

}  // namespace veltrano::app
