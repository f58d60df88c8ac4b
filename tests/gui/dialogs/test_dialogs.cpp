// The program's own dialogs implementation, on real message boxes: which answer Return, Esc and
// closing the box give for a question with named buttons.
#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "gui/dialogs/Dialogs.h"

namespace veltrane {
namespace {

// Runs `act` on the question box once it is shown, from inside its exec().
void whenShown(std::function<void(QMessageBox&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*box);
            // A key the box ignores must fail the case, not hang the run.
            QTimer::singleShot(2000, box, [box] { box->done(0); });
        }
    });
    poll->start();
}

TEST(QtDialogs, ReturnEscAndClosingGiveTheButtonsTheQuestionNames)
{
    const QStringList buttons = {QStringLiteral("覆盖"), QStringLiteral("重新载入"),
                                 QStringLiteral("取消")};
    const struct
    {
        const char* tag;
        int defaultButton;
        int escapeButton;
        std::function<void(QMessageBox&)> act;
        int answer;
    } cases[] = {
        {"Return presses the default", 2, 2,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, 2},
        {"Enter presses the default", 2, 2,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Enter); }, 2},
        {"Esc presses the escape button", 2, 2,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, 2},
        {"closing presses the escape button", 2, 2, [](QMessageBox& box) { box.close(); }, 2},
        {"the first button as default", 0, -1,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, 0},
    };
    QtDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        whenShown(c.act);
        EXPECT_EQ(
            dialogs.ask(nullptr, QStringLiteral("？"), buttons, c.defaultButton, c.escapeButton),
            c.answer);
    }
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

} // namespace
} // namespace veltrane
