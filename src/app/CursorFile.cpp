#include "app/CursorFile.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "platform/FileOperations.h"
#include "procedures/StandardFailureTexts.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QtEndian>

namespace veltrano::app {

namespace {

// A .cur file starts like an icon file with type 2; its first entry keeps the hot spot where an
// icon keeps planes and bit count.
QPoint hotSpotOf(const QByteArray& content, const QPixmap& pixmap)
{
    if (content.size() < 14 || qFromLittleEndian<quint16>(content.constData() + 2) != 2)
        return {-1, -1};
    const int x = qFromLittleEndian<quint16>(content.constData() + 10);
    const int y = qFromLittleEndian<quint16>(content.constData() + 12);
    if (x >= pixmap.width() || y >= pixmap.height())
        return {-1, -1};
    return {x, y};
}

}  // namespace

QCursor loadCursorFile(const QString& path)
{
    const std::optional<QByteArray> content = platform::readFileContent(path);
    QPixmap pixmap;
    if (!content || !pixmap.loadFromData(*content))
        throw Failure(failure::InvalidPicture, "");
    const QPoint hotSpot = hotSpotOf(*content, pixmap);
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
