// Every test program runs headless with one QApplication, so window tests and logic tests share
// a single main. QStandardPaths runs in its test mode, so no test reads or writes the real
// settings of the user, and every test must leave no top-level window behind.
#include <QApplication>
#include <QStandardPaths>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Windows a test leaves behind would receive the next test's events. End events reach the
// listeners in reverse order, so this one runs before the result printer and its failure counts
// for the test that left the window.
class NoWindowLeft : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            ADD_FAILURE() << "a window was left open: " << w->metaObject()->className() << " \""
                          << qPrintable(w->objectName()) << '"';
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeft); // owned there
    return RUN_ALL_TESTS();
}
