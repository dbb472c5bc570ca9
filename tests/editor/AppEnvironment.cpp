// One application object for the window tests.
#include <QApplication>

#include <gtest/gtest.h>

namespace
{

class AppEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        // If an application already exists, no second one is made, because Qt allows only one per
        // process.
        if (QCoreApplication::instance())
            return;
        qputenv("QT_QPA_PLATFORM",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        // These are static because QApplication keeps argc and argv for its whole lifetime.
        static int argc = 1;
        static char name[] = "editor_tests";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
