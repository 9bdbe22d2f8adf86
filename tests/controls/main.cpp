// The controls are real widgets: the tests run them on Qt's offscreen
// platform, which must be chosen before the application object exists.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    olvex::platform::Application().Shutdown(); // frees the forms the tests added
    return result;
}
