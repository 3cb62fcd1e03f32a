#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs inside one QApplication on the offscreen platform,
// with HOME and the XDG folders pointed at a throwaway folder so that no test
// touches the user's own settings.
int main(int argc, char** argv)
{
    TestEnvironment::isolateUserFolders();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
