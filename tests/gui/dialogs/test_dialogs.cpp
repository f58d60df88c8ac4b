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

// The unsaved-changes question and the question with a check box (the export's) cancel on Esc and
// on closing the box as well; Return presses 保存 and the first button.
TEST(QtDialogs, EscAndClosingCancelTheOtherQuestionsAndReturnKeepsTheirDefault)
{
    const auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    const auto close = [](QMessageBox& box) { box.close(); };
    const auto enter = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); };
    QtDialogs dialogs;
    const struct
    {
        const char* tag;
        std::function<void(QMessageBox&)> act;
        SaveAnswer answer;
    } saves[] = {{"Esc", escape, SaveAnswer::Cancel},
                 {"closing", close, SaveAnswer::Cancel},
                 {"Return", enter, SaveAnswer::Save}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.tag);
        whenShown(c.act);
        EXPECT_EQ(dialogs.askSave(nullptr, QStringLiteral("？")), c.answer);
    }

    const QStringList buttons = {QStringLiteral("当前武将"), QStringLiteral("全部"),
                                 QStringLiteral("取消")};
    const struct
    {
        const char* tag;
        std::function<void(QMessageBox&)> act;
        int answer;
    } options[] = {{"Esc", escape, 2}, {"closing", close, 2}, {"Return", enter, 0}};
    for (const auto& c : options) {
        SCOPED_TRACE(c.tag);
        whenShown(c.act);
        bool checked = false;
        EXPECT_EQ(dialogs.askWithOption(nullptr, QStringLiteral("？"), buttons, 0, 2,
                                        QStringLiteral("选项"), checked),
                  c.answer);
    }
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

} // namespace
} // namespace veltrane
