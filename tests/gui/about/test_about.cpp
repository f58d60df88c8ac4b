// The About window as the user meets it: its texts and geometry, the links' hover states, a
// click that opens exactly the shown address and leaves the window open, and its keys (Enter
// presses 确定, Esc closes).
#include <vector>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/about/Unit2.h"
#include "support/Fonts.h"

namespace veltrane {
namespace {

// The link colours are compared exactly by plain() and highlighted(), so another shade in the
// window fails the link tests.
const QColor kBlue(0, 0, 255);
const QColor kPurple(128, 0, 128);

// Each test gets a fresh, still hidden form whose URL callback appends to opened, so a test can
// count what a click asked to open. Tests that need the pointer, the focus or keys call
// showAndActivate() first; the others read the widgets of the hidden form.
class AboutWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form =
            std::make_unique<TForm2>(nullptr, [this](const QUrl& url) { opened.push_back(url); });
    }

    // Waits until the window is really active, because focus and key presses depend on it.
    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not
    // the calling test.
    void showAndActivate()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Moves the pointer onto `target` (or onto the window at `pos` when target is the form).
    void hover(QWidget* target, QPoint pos = {})
    {
        // A null QPoint is (0, 0), so that corner cannot be asked for: it gives the centre of the
        // target.
        QTest::mouseMove(target, pos.isNull() ? target->rect().center() : pos);
    }

    // Underline and colour must both match. A link with only one of them changed is neither
    // highlighted nor plain, so the tests check for the wanted state, not for the absence of the
    // other.
    static bool highlighted(const QLabel* link)
    {
        return link->font().underline() && link->palette().color(QPalette::WindowText) == kPurple;
    }
    static bool plain(const QLabel* link)
    {
        return !link->font().underline() && link->palette().color(QPalette::WindowText) == kBlue;
    }

    // Declared before form and so destroyed after it, since the form's callback writes here.
    std::vector<QUrl> opened;
    std::unique_ptr<TForm2> form;
};

TEST_F(AboutWindow, WindowTextsAndPlaces)
{
    EXPECT_EQ(form->windowTitle(), "关于 Veltrane");
    EXPECT_EQ(form->size(), QSize(403, 110));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "must not be resizable";
    EXPECT_EQ(form->pos(), QPoint(336, 300));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The mask is zero only if both buttons are absent.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(form->Label1->text(), "Veltrane  1.10（构建 326）");
    EXPECT_TRUE(form->Label2->text().contains("Veltrane") && form->Label2->text().contains("开发"));
    EXPECT_FALSE(form->Label3->text().isEmpty());
    EXPECT_FALSE(form->Label5->text().isEmpty());
    EXPECT_EQ(form->Button1->text(), "确定");
    for (QLabel* link : {form->Label4, form->Label6}) {
        const QUrl url(link->text());
        EXPECT_TRUE(url.isValid() && url.scheme().startsWith("http")) << link->text().toStdString();
    }

    const QPixmap icon = form->Image1->pixmap();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(form->Bevel1->frameShape(), QFrame::HLine);
    EXPECT_EQ(form->Bevel1->frameShadow(), QFrame::Sunken);

    // The checks above need no text measurements; those below compare widths that depend on the
    // font.
    VELTRANE_SKIP_WITHOUT_FONTS();
    struct Place
    {
        QWidget* w;
        QRect designed;
        // True: the position is fixed and the designed width is a minimum. Label2, at x 64 in a
        // window 403 wide, may grow from 96 to 339. False: the whole rectangle must match.
        bool growsToText;
    };
    const std::vector<Place> places = {
        {form->Image1, {16, 8, 32, 32}, false},    {form->Label1, {64, 8, 222, 12}, true},
        {form->Label2, {64, 24, 96, 12}, true},    {form->Label3, {16, 48, 96, 12}, true},
        {form->Label4, {120, 48, 150, 12}, true},  {form->Bevel1, {8, 64, 385, 2}, false},
        {form->Label5, {16, 72, 216, 12}, true},   {form->Label6, {16, 88, 378, 12}, true},
        {form->Button1, {344, 40, 48, 20}, false},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.w->objectName().toStdString());
        EXPECT_EQ(p.w->parentWidget(), form.get());
        if (!p.growsToText) {
            EXPECT_EQ(p.w->geometry(), p.designed);
            continue;
        }
        EXPECT_EQ(p.w->pos(), p.designed.topLeft());
        EXPECT_GE(p.w->width(), p.designed.width());
        EXPECT_GE(p.w->width(), p.w->sizeHint().width()) << "text cut off";
        EXPECT_TRUE(form->rect().contains(p.w->geometry())) << "text runs out of the window";
    }
    // A caption grown to its text must not run under the button or another text.
    for (QLabel* a : {form->Label1, form->Label2, form->Label3, form->Label4}) {
        EXPECT_FALSE(a->geometry().intersects(form->Button1->geometry()))
            << a->objectName().toStdString();
    }
    // Both start at y 48. Label3 begins at x 16 and Label4 at x 120, so Label3 can grow from 96 to
    // 104 wide before they meet.
    EXPECT_FALSE(form->Label3->geometry().intersects(form->Label4->geometry()));
}

TEST_F(AboutWindow, LinksAreBlueAndTheAnnouncementBlack)
{
    EXPECT_TRUE(plain(form->Label4));
    EXPECT_TRUE(plain(form->Label6));
    EXPECT_EQ(form->Label5->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(form->Label4->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->Label6->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(AboutWindow, HoverHighlightsALinkUntilThePointerCrossesTheBareWindow)
{
    showAndActivate();
    // Right of Label1's designed end and between the rows of Label1 and Label2. If a child covered
    // this point, the last hover would reach that child instead of the form.
    const QPoint bare(300, 20);
    ASSERT_EQ(form->childAt(bare), nullptr);

    hover(form->Label1);
    EXPECT_TRUE(plain(form->Label4) && plain(form->Label6)) << "Label1 is no link";

    hover(form->Label4);
    EXPECT_TRUE(highlighted(form->Label4));
    EXPECT_TRUE(plain(form->Label6));

    // Other controls leave the highlight as it is.
    for (QWidget* w :
         std::vector<QWidget*>{form->Label1, form->Label5, form->Button1, form->Image1}) {
        hover(w);
        EXPECT_TRUE(highlighted(form->Label4)) << w->objectName().toStdString();
    }

    hover(form->Label6);
    // Highlights add up: entering the second link does not reset the first, and only the form's
    // bare area clears both.
    EXPECT_TRUE(highlighted(form->Label4));
    EXPECT_TRUE(highlighted(form->Label6));

    hover(form.get(), bare);
    EXPECT_TRUE(plain(form->Label4));
    EXPECT_TRUE(plain(form->Label6));
}

TEST_F(AboutWindow, ClickingALinkOpensExactlyItsCaptionAndKeepsTheWindowOpen)
{
    showAndActivate();
    for (QLabel* link : {form->Label4, form->Label6}) {
        SCOPED_TRACE(link->objectName().toStdString());
        // Emptied for each link, so the count of one belongs to this click alone.
        opened.clear();
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.front().toString(), link->text());
        EXPECT_TRUE(form->isVisible());
    }
    opened.clear();
    QTest::mouseClick(form->Label3, Qt::LeftButton);
    EXPECT_TRUE(opened.empty()) << "only the links open anything";
}

TEST_F(AboutWindow, EnterPressesOkAndEscCloses)
{
    showAndActivate();
    // Return is sent to whichever widget has the focus, so it presses the button only if the
    // button holds it.
    ASSERT_EQ(QApplication::focusWidget(), form->Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);

    // The same form is shown again after being accepted, so it must become active anew before Esc
    // is sent.
    showAndActivate();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible()) << "Esc closes the window, as any dialog";
}

TEST_F(AboutWindow, TheCloseBoxStillCloses)
{
    showAndActivate();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
}

} // namespace
} // namespace veltrane
