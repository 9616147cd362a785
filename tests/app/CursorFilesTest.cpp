#include "app/CursorFile.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

// The cursor files the build puts beside the program, read as the window reads them.
TEST(CursorFiles, TheHandAndTheGripAreCrispAt32WithTheirHotSpotsOnTheirShapes)
{
    const struct {
        const char* name;
        QPoint hotSpot;
    } files[] = {
        {"HAND-M.CUR", {5, 0}},  // the tip of the finger
        {"drag.ico", {16, 16}},  // an icon: the centre, the middle of the grip
    };
    for (const auto& file : files) {
        const QCursor cursor = loadCursorFile(QStringLiteral(VELTRANO_PROGRAM_DIR "/") + file.name);
        const QImage image = cursor.pixmap().toImage();
        EXPECT_EQ(image.size(), QSize(32, 32)) << file.name;
        EXPECT_EQ(cursor.hotSpot(), file.hotSpot) << file.name;
        EXPECT_EQ(qAlpha(image.pixel(file.hotSpot)), 255) << file.name << ": the hot spot lies on the shape";
        int opaque = 0;
        int partly = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                opaque += qAlpha(pixel) == 255;
                partly += qAlpha(pixel) != 0 && qAlpha(pixel) != 255;
                if (qAlpha(pixel) == 255) {
                    EXPECT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255))
                        << file.name << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(opaque, 150) << file.name;
        EXPECT_EQ(partly, 0) << file.name << ": no blurred edges";
    }
}

}  // namespace
}  // namespace veltrano::app
