// The main of the core's and the command line's tests in a build without the windows: a
// QCoreApplication, and QStandardPaths in its test mode as in TestMain.cpp, so no test reads or
// writes the real settings of the user.
#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
