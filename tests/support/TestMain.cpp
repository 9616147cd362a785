#include <QApplication>

#include <gtest/gtest.h>

// Window tests need a GUI application; the test registration picks the offscreen platform.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
