#include <QApplication>

#include <gtest/gtest.h>

// The shell and prompt tests need a GUI application; the registration picks the offscreen platform.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
