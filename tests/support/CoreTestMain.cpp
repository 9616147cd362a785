#include <QCoreApplication>

#include <gtest/gtest.h>

// Tests of the libraries that link Qt Core only: pending messages run through a core application.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
