// The portrait chooser, driven through its real modal opening: its layout, the page it opens on,
// paging at both ends, 跳转, picking, and a failing thumbnail.
#include <functional>
#include <optional>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "gui/portraits/Unit3.h"
#include "support/ChooserFixtures.h"
#include "support/ScriptedDialogs.h"

namespace veltrane {
namespace {

using test::chooserNumberAt;
using test::chooserShade;

constexpr int kCells = TForm3::kCellsPerPage;

// Each test first fills `index` through `useArchive` or by hand, then works on one lazily built
// chooser, mostly inside `whileOpen`. The chooser is reused when a test opens it several times, so
// state left over from an earlier opening would show up.
class ChooserTest : public ::testing::Test
{
protected:
    ChooserTest()
    {
        // Magenta stands out in a failure, but the checks recognise the placeholder by its cache
        // key, not its colour.
        placeholder = QPixmap(kPortraitWidth, kPortraitHeight);
        placeholder.fill(Qt::magenta);
        // A known position away from the origin, from which the chooser's own position is checked
        // later.
        mainWindow.move(300, 200);
    }

    // Writes the fixture archive with `count` pictures and scans it, as start-up would.
    void useArchive(int count, int shift = 0)
    {
        // `expectPage` relies on this count to tell filled cells from empty ones, so it must match
        // the archive on disk.
        count_ = count;
        test::chooserArchive(count, shift).writeTo(path());
        index = scanPortraitIndex(path());
    }

    QString path() const { return dir.filePath(QStringLiteral("San11Face00.fce")); }

    TForm3& chooser()
    {
        // Built on first use, so the archive can be scanned beforehand. A later `useArchive`
        // assigns to the same `index` object, and the paging test expects the existing chooser to
        // follow it.
        if (!chooser_) {
            auto guard = [this](const std::function<void()>& f) {
                // Only `IoError` is caught and recorded; another exception would pass through and
                // fail the test.
                try {
                    f();
                } catch (const IoError& e) {
                    errors.push_back(e.message());
                }
            };
            chooser_.emplace(
                index, [this] { return path(); }, placeholder, guard);
        }
        return *chooser_;
    }

    // Opens the chooser for `portrait`, runs `steps` inside its modal loop and closes it with
    // "取消" if the steps left it open. True when the steps closed it themselves.
    bool whileOpen(int& portrait, const std::function<void()>& steps)
    {
        bool closedBySteps = false;
        // The steps must be queued before `open`, which hands the dialog to the scripted `exec`
        // and returns only once they have run.
        dialogs.dialogSteps.push_back([&](QDialog& d) {
            steps();
            // Sampled before the fallback click below, otherwise closing by the helper would look
            // like closing by the steps.
            closedBySteps = !chooser().isVisible();
            if (!closedBySteps) {
                chooser().Button7->click();
            }
            // The dialog's own result stands in for what a real modal loop would return, so a pick
            // and a cancel stay distinguishable to `open`.
            return d.result();
        });
        chooser().open(&mainWindow, portrait, [this](QDialog& d) { return dialogs.exec(d); });
        return closedBySteps;
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Cells are counted from 1 as in their tags, while the arrays start at 0.
    void clickCell(int t) { QTest::mouseClick(chooser().cellImages[t - 1], Qt::LeftButton); }

    QRgb cellPixel(int t) const
    {
        // Reads `chooser_` directly because the method is const, so the chooser must have been
        // built already. One pixel inside the picture is enough, as its red value carries the
        // shade.
        return chooser_->cellImages[t - 1]->pixmap().toImage().pixel(10, 10);
    }
    bool showsPlaceholder(int t) const
    {
        // Copies of a pixmap share its cache key, so this holds only for the very placeholder
        // handed to the chooser, not for a picture that merely looks the same.
        return chooser_->cellImages[t - 1]->pixmap().cacheKey() == placeholder.cacheKey();
    }

    // Page N (counted from 1) is shown: its label, and in every cell either the portrait of
    // its position with the number under it, or the placeholder with an empty label.
    void expectPage(int page)
    {
        // The chooser counts pages from 0, the label and this helper from 1.
        EXPECT_EQ(chooser().chooserPage(), page - 1);
        EXPECT_EQ(chooser().Label2->text(), QStringLiteral("第%1页").arg(page));
        for (int t = 1; t <= kCells; ++t) {
            // Position in the archive, counted from 1: page 2, cell 5 gives 30 * 1 + 5 = 35. With
            // 61 portraits, page 3 has only cell 1 filled, since cell 2 would be position 62.
            const int k = kCells * (page - 1) + t;
            SCOPED_TRACE(testing::Message() << "page " << page << ", cell " << t);
            if (k <= count_) {
                const int n = chooserNumberAt(k);
                EXPECT_EQ(chooser().cellLabels[t - 1]->text(), QString::number(n));
                EXPECT_FALSE(showsPlaceholder(t));
                EXPECT_EQ(qRed(cellPixel(t)), chooserShade(n));
            } else {
                EXPECT_EQ(chooser().cellLabels[t - 1]->text(), QString());
                EXPECT_TRUE(showsPlaceholder(t));
            }
        }
    }

    QTemporaryDir dir;
    PortraitIndex index;
    QPixmap placeholder;
    QWidget mainWindow;
    std::vector<QString> errors;
    test::ScriptedDialogs dialogs;

private:
    int count_ = 0;
    // Declared last and so destroyed first, while the index, placeholder and main window it was
    // given still exist.
    std::optional<TForm3> chooser_;
};

TEST_F(ChooserTest, WindowAndControlsSitWhereDesigned)
{
    useArchive(0);
    TForm3& c = chooser();
    EXPECT_TRUE(c.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(c.size(), QSize(752, 400));

    struct Row
    {
        const char* name;
        QRect geometry; // a null size: sized to its caption, only the corner is designed
    };
    const Row rows[] = {
        {"Panel1", {0, 0, 752, 400}},    {"Label2", {32, 344, 0, 0}},
        {"Label1", {80, 344, 0, 0}},     {"Edit1", {112, 344, 65, 21}},
        {"Button5", {192, 344, 41, 25}}, {"Button1", {256, 344, 57, 25}},
        {"Button2", {336, 344, 57, 25}}, {"Button3", {416, 344, 57, 25}},
        {"Button4", {496, 344, 57, 25}}, {"Button6", {576, 344, 57, 25}},
        {"Button7", {656, 344, 57, 25}}, {"Image1", {356, 124, 64, 80}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Looks the widget up by object name, so the names are checked along with the places.
        auto* w = c.findChild<QWidget*>(QString::fromLatin1(row.name));
        EXPECT_NE(w, nullptr);
        // Skips just this row when a widget is missing, so the remaining rows are still reported.
        if (!w) {
            continue;
        }
        if (row.geometry.width() == 0) {
            EXPECT_EQ(w->pos(), row.geometry.topLeft());
            // The table gives no size for these labels; they must fit their text exactly.
            EXPECT_EQ(w->size(), w->sizeHint());
        } else {
            EXPECT_EQ(w->geometry(), row.geometry);
        }
    }
    EXPECT_EQ(c.Label2->text(), QStringLiteral("第1页"));
    EXPECT_EQ(c.Label1->text(), QStringLiteral("转到"));
    const std::pair<QPushButton*, const char*> captions[] = {
        {c.Button1, "首页"}, {c.Button2, "上一页"}, {c.Button3, "下一页"}, {c.Button4, "尾页"},
        {c.Button5, "跳转"}, {c.Button6, "新武将"}, {c.Button7, "取消"},
    };
    for (const auto& [button, caption] : captions) {
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    }
    EXPECT_TRUE(c.Image1->isHidden());
    EXPECT_EQ(c.Image1->pixmap().cacheKey(), placeholder.cacheKey());
    EXPECT_EQ(c.placeholder().cacheKey(), placeholder.cacheKey());
}

TEST_F(ChooserTest, CellsRunRowByRowWithTheirTags)
{
    useArchive(0);
    struct Cell
    {
        int t;
        QPoint image;
        QPoint label;
    };
    // Columns are 72 apart and rows 104, ten cells to a row. Cell 30 is the tenth in the third
    // row: 20 + 9 * 72 = 668 and 20 + 2 * 104 = 228. Each label sits 26 right of and 82 below its
    // image's corner.
    const Cell cells[] = {
        {1, {20, 20}, {46, 102}},   {2, {92, 20}, {118, 102}},    {10, {668, 20}, {694, 102}},
        {11, {20, 124}, {46, 206}}, {30, {668, 228}, {694, 310}},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.t);
        QLabel* image = chooser().cellImages[cell.t - 1];
        EXPECT_EQ(image->parentWidget(), chooser().Panel1);
        EXPECT_EQ(image->geometry(), QRect(cell.image, QSize(64, 80)));
        EXPECT_EQ(image->property("Tag").toInt(), cell.t);
        EXPECT_EQ(chooser().cellLabels[cell.t - 1]->pos(), cell.label);
    }
}

TEST_F(ChooserTest, NumberLabelsAreSizedToTheirCaptions)
{
    // Two full pages and one portrait more, so the last page shows a filled cell next to an empty
    // one.
    useArchive(61);
    int portrait = chooserNumberAt(1);
    whileOpen(portrait, [&] {
        QLabel* label = chooser().cellLabels[0];
        EXPECT_EQ(label->size(), label->sizeHint());
        click(chooser().Button4); // page 3: cell 1 has "125", cell 2 nothing
        // The caption has changed with the page, so the label must have been resized again and not
        // only when it was created.
        EXPECT_EQ(label->size(), label->sizeHint());
        EXPECT_LT(chooser().cellLabels[1]->width(), label->width());
    });
}

TEST_F(ChooserTest, PanelHasARaisedOuterAndALoweredInnerBevel)
{
    useArchive(0);
    QFrame* panel = chooser().Panel1;
    QImage shot(panel->size(), QImage::Format_RGB32);
    panel->render(&shot);
    const QPalette& p = panel->palette();
    const QRgb light = p.color(QPalette::Light).rgb();
    const QRgb dark = p.color(QPalette::Dark).rgb();
    // If the palette had the same colour for both, the checks below could not tell a raised edge
    // from a lowered one.
    ASSERT_NE(light, dark);
    const int w = panel->width();
    const int h = panel->height();
    // Raised: lit top-left, shaded bottom-right; lowered inside it: the other way round.
    EXPECT_EQ(shot.pixel(0, h / 2), light);
    // Each bevel is two pixels wide: pixels 0 and 1 belong to the outer one, 2 and 3 to the inner
    // one. Probing at the middle of a side keeps clear of the corners, where lit and shaded edges
    // meet.
    EXPECT_EQ(shot.pixel(w / 2, 1), light);
    EXPECT_EQ(shot.pixel(w - 1, h / 2), dark);
    EXPECT_EQ(shot.pixel(w / 2, h - 2), dark);
    EXPECT_EQ(shot.pixel(2, h / 2), dark);
    EXPECT_EQ(shot.pixel(w / 2, 3), dark);
    EXPECT_EQ(shot.pixel(w - 3, h / 2), light);
    EXPECT_EQ(shot.pixel(w / 2, h - 4), light);
    // The fifth pixel lies inside both bevels and shows the plain panel face.
    EXPECT_EQ(shot.pixel(w / 2, 4), p.color(QPalette::Button).rgb());
}

TEST_F(ChooserTest, TabGoesThroughButtonsThenPageBoxThenThumbnails)
{
    useArchive(0);
    TForm3& c = chooser();
    std::vector<QWidget*> expected = {c.Button1, c.Button2, c.Button3, c.Button4,
                                      c.Edit1,   c.Button5, c.Button6, c.Button7};
    expected.insert(expected.end(), c.cellImages.begin(), c.cellImages.end());
    std::vector<QWidget*> order;
    QWidget* w = c.Button1;
    // The focus chain is a ring, so the walk ends on coming back to the first button. The size
    // limit also ends it once one widget too many has been collected, which already makes the
    // comparison fail.
    do {
        // The chain also holds widgets that Tab does not stop at, such as plain labels; these are
        // passed over.
        if ((w->focusPolicy() & Qt::TabFocus) && c.isAncestorOf(w)) {
            order.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != c.Button1 && order.size() <= expected.size());
    EXPECT_EQ(order, expected);
}

TEST_F(ChooserTest, OpensModallyBelowTheMainWindowsCorner)
{
    useArchive(61);
    int portrait = chooserNumberAt(1);
    whileOpen(portrait, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &chooser());
        // The main window is at (300, 200), so the chooser opens 20 to the right and 100 down.
        EXPECT_EQ(chooser().pos(), QPoint(320, 300));
    });
    EXPECT_FALSE(chooser().isVisible());
}

TEST_F(ChooserTest, OpensOnThePageHoldingTheCurrentPortrait)
{
    useArchive(61);
    struct Case
    {
        const char* name;
        int portrait;
        int page;
    };
    // Positions 30 and 31, and 60 and 61, lie on either side of a page break. A number without a
    // picture has no position, and the chooser then falls back to page 1.
    const Case cases[] = {
        {"position 61", chooserNumberAt(61), 3},
        {"position 30", chooserNumberAt(30), 1},
        {"position 31", chooserNumberAt(31), 2},
        {"position 60", chooserNumberAt(60), 2},
        {"no picture", chooserNumberAt(40) + 1, 1},
        {"2200", 2200, 1},
        {"65535", 65535, 1},
    };
    // One chooser for all: every opening chooses its page afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int portrait = c.portrait;
        whileOpen(portrait, [&] { expectPage(c.page); });
        // The helper closes with "取消", so the number must come back as it went in, even when it
        // has no picture.
        EXPECT_EQ(portrait, c.portrait);
    }
}

TEST_F(ChooserTest, PagingStopsAtBothEnds)
{
    struct Step
    {
        // A pointer to member lets the table name a button without a chooser at hand; it is
        // applied to the real one when the step runs.
        QPushButton* TForm3::*button;
        int page; // shown afterwards
    };
    struct Case
    {
        const char* name;
        int count;
        int lastPage;
        std::vector<Step> steps;
    };
    // `lastPage` counts from 0: 60 portraits fill exactly two pages and give 1, one more gives 2.
    // An empty archive still has page 0, on which paging stays put.
    const Case cases[] = {
        {"no portraits",
         0,
         0,
         {{&TForm3::Button3, 1}, {&TForm3::Button4, 1}, {&TForm3::Button2, 1}}},
        {"60 portraits",
         60,
         1,
         {{&TForm3::Button2, 1},
          {&TForm3::Button3, 2},
          {&TForm3::Button3, 2},
          {&TForm3::Button1, 1},
          {&TForm3::Button4, 2},
          {&TForm3::Button2, 1}}},
        {"61 portraits",
         61,
         2,
         {{&TForm3::Button4, 3},
          {&TForm3::Button3, 3},
          {&TForm3::Button2, 2},
          {&TForm3::Button3, 3},
          {&TForm3::Button1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useArchive(c.count);
        EXPECT_EQ(chooser().lastPage(), c.lastPage);
        int portrait = 0;
        whileOpen(portrait, [&] {
            expectPage(1);
            // The whole page is checked after each click, so a button that changes the label
            // without redrawing the cells would fail.
            for (const Step& step : c.steps) {
                click(chooser().*step.button);
                expectPage(step.page);
            }
        });
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ChooserTest, NewOfficerPageLiesBeyondTheLastPage)
{
    useArchive(61);
    int portrait = chooserNumberAt(1);
    whileOpen(portrait, [&] {
        click(chooser().Button6);
        // This page is fixed at 27 although the portraits end on page 3. Its first cell would be
        // position 30 * 26 + 1 = 781, so it shows placeholders only and a click there picks
        // nothing.
        expectPage(27);
        clickCell(1);
        EXPECT_TRUE(chooser().isVisible());
        click(chooser().Button3);
        expectPage(27);
        // "下一页" did not move from here, while "上一页" goes back by a single page to 26 and does not
        // jump to the last filled one.
        click(chooser().Button2);
        expectPage(26);
    });
    EXPECT_EQ(portrait, chooserNumberAt(1));
}

TEST_F(ChooserTest, GoClampsNumbersAndIgnoresTheRest)
{
    useArchive(61); // pages 1..3
    struct Case
    {
        const char* text;
        std::optional<int> page; // none: nothing happens
    };
    // Numbers outside 1 to 3 are clamped to the nearer end. -2147483648 is the smallest 32-bit
    // int, so subtracting 1 from it before clamping would overflow. 99999999999 does not fit an
    // int at all and counts as no number, so it is ignored and not clamped to 3.
    const Case cases[] = {
        {"1", 1},
        {"3", 3},
        {"0", 1},
        {"-5", 1},
        {"4", 3},
        {"99999", 3},
        {"+1", 1},
        {"-2147483648", 1},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"2a", std::nullopt},
        {"--1", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int portrait = chooserNumberAt(31); // opens on page 2
        whileOpen(portrait, [&] {
            // A refresh would rewrite this caption.
            chooser().cellLabels[0]->setText(QStringLiteral("untouched"));
            // The same chooser serves each case and typed keys add to what is in the box, so it
            // has to be emptied first.
            chooser().Edit1->clear();
            QTest::keyClicks(chooser().Edit1, QString::fromUtf8(c.text));
            click(chooser().Button5);
            if (c.page) {
                expectPage(*c.page);
            } else {
                // Page index 1 is page 2, where the chooser opened. The caption planted above
                // shows that the cells were not even redrawn.
                EXPECT_EQ(chooser().chooserPage(), 1);
                EXPECT_EQ(chooser().Label2->text(), QStringLiteral("第2页"));
                EXPECT_EQ(chooser().cellLabels[0]->text(), QStringLiteral("untouched"));
            }
            // The text stays as typed even when the page was clamped: "99999" goes to page 3 and
            // is not rewritten.
            EXPECT_EQ(chooser().Edit1->text(), QString::fromUtf8(c.text));
        });
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ChooserTest, PickingAFilledCellSetsThePortraitAndCloses)
{
    useArchive(61);
    int portrait = chooserNumberAt(40);
    // Position 40 opens page 2, where cell 3 is position 30 + 3 = 33.
    const bool closed = whileOpen(portrait, [&] { clickCell(3); });
    EXPECT_TRUE(closed);
    EXPECT_EQ(portrait, chooserNumberAt(33));

    // The last portrait, alone on its page.
    const bool closedAgain = whileOpen(portrait, [&] {
        click(chooser().Button4);
        clickCell(1);
    });
    EXPECT_TRUE(closedAgain);
    EXPECT_EQ(portrait, chooserNumberAt(61));
}

TEST_F(ChooserTest, EmptyCellsDoNotPickAndEscapeClosesWithoutAPick)
{
    useArchive(61);
    int portrait = chooserNumberAt(61);
    bool stayedOpen = false;
    const bool closed = whileOpen(portrait, [&] {
        // Position 61 is alone on page 3, so cells 2 to 30 are empty there.
        for (int t = 2; t <= kCells; ++t) {
            clickCell(t);
        }
        // Noted before Escape is pressed; afterwards the chooser is closed either way.
        stayedOpen = chooser().isVisible();
        QTest::keyClick(&chooser(), Qt::Key_Escape);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(closed);
    // Closing alone does not tell a pick from an escape; the result does.
    EXPECT_EQ(chooser().result(), QDialog::Rejected);
    EXPECT_EQ(portrait, chooserNumberAt(61));
}

TEST_F(ChooserTest, KeyboardMovesOverTheThumbnailsAndPicks)
{
    useArchive(61);
    int portrait = chooserNumberAt(35); // page 2, cell 5
    std::vector<int> focused;
    // Gives the tag of the focused thumbnail, or 0 when the focus is on a widget without one.
    const auto cellWithFocus = [&] {
        const QWidget* w = chooser().focusWidget();
        return w && w->property("Tag").isValid() ? w->property("Tag").toInt() : 0;
    };
    const auto press = [&](Qt::Key key) {
        // Keys go to whichever widget has the focus at that moment, since each arrow may have
        // moved it.
        QTest::keyClick(chooser().focusWidget(), key);
        focused.push_back(cellWithFocus());
    };
    const bool closed = whileOpen(portrait, [&] {
        // The chooser opens with the focus on the current portrait's cell: 35 - 30 = 5.
        focused.push_back(cellWithFocus());
        EXPECT_TRUE(chooser().focusMark->isVisible());
        press(Qt::Key_Right);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Down); // the last row: stays
        press(Qt::Key_Left);
        press(Qt::Key_Up);
        QTest::keyClick(chooser().focusWidget(), Qt::Key_Return);
    });
    // Right adds 1 and Down adds 10, so the path runs 5, 6, 16, 26. A further Down would be 36,
    // past cell 30, and leaves the focus where it is. Left and Up then lead to 25 and 15.
    EXPECT_EQ(focused, (std::vector<int>{5, 6, 16, 26, 26, 25, 15}));
    EXPECT_TRUE(closed);
    EXPECT_EQ(portrait, chooserNumberAt(30 + 15));
}

TEST_F(ChooserTest, EnterInThePageBoxPressesGo)
{
    // With 100 portraits page 3 is full (positions 61 to 90), so a stray pick by Enter would have
    // something to pick.
    useArchive(100);
    int portrait = chooserNumberAt(1);
    whileOpen(portrait, [&] {
        chooser().Edit1->setFocus();
        QTest::keyClicks(chooser().Edit1, QStringLiteral("3"));
        QTest::keyClick(chooser().Edit1, Qt::Key_Return);
        expectPage(3);
        EXPECT_TRUE(chooser().isVisible()) << "Enter neither picks nor closes";
    });
    EXPECT_EQ(portrait, chooserNumberAt(1));
}

TEST_F(ChooserTest, WithoutPortraitsOnlyCancelCloses)
{
    useArchive(0);
    int portrait = 5;
    const bool closed = whileOpen(portrait, [&] {
        expectPage(1);
        for (int t = 1; t <= kCells; ++t) {
            clickCell(t);
        }
        // A thumbnail takes Return as a pick when it is filled; an empty one must ignore it just
        // as it ignores the mouse.
        QTest::keyClick(chooser().cellImages[0], Qt::Key_Return);
        // On failure this leaves only the lambda. The helper then sees whether the chooser is
        // still open, and the checks after it still run.
        ASSERT_TRUE(chooser().isVisible());
        click(chooser().Button7);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(portrait, 5);
}

TEST_F(ChooserTest, CancelKeepsThePortrait)
{
    useArchive(61);
    int portrait = chooserNumberAt(2);
    const bool closed = whileOpen(portrait, [&] {
        // Turning the page first shows that browsing alone does not touch the caller's number.
        click(chooser().Button3);
        click(chooser().Button7);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(portrait, chooserNumberAt(2));
}

TEST_F(ChooserTest, EveryPageChangeRedrawsFromTheArchive)
{
    useArchive(61);
    int portrait = chooserNumberAt(61);
    whileOpen(portrait, [&] {
        // Same index, other pictures: only a fresh read can show them.
        test::chooserArchive(61, 100).writeTo(path());
        // The page number cannot change here, yet the click must still read the pictures again.
        // The shift of 100 gives them other shades, so a cached picture would be noticed.
        click(chooser().Button3); // already the last page
        EXPECT_EQ(chooser().chooserPage(), 2);
        EXPECT_EQ(qRed(cellPixel(1)), chooserShade(chooserNumberAt(61), 100));
    });
}

TEST_F(ChooserTest, AfterAnUnreadableThumbnailEachCellPicksWhatItShows)
{
    // Position 5's entry points past the end of the file.
    sample::ArchiveBuilder builder = test::chooserArchive(61);
    builder.setEntry(chooserNumberAt(5), {0x7FFFFFF0u, kPrimaryDataLength, 0, 0});
    builder.writeTo(path());
    // The archive is scanned by hand here, so `count_` stays 0 and `expectPage` cannot be used;
    // the cells are checked one by one instead.
    index = scanPortraitIndex(path());

    // Opens on page 2, which does not include position 5, so the error comes only from the step
    // below.
    int portrait = chooserNumberAt(31);
    const bool closed = whileOpen(portrait, [&] {
        ASSERT_TRUE(errors.empty());
        click(chooser().Button1); // from page 2, whose pictures the cells held
        // One error and not one per remaining cell: the refresh gives up at the first failure. It
        // is asserted because `front()` needs an entry.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors.front().contains(QDir::toNativeSeparators(path())));
        EXPECT_EQ(chooser().Label2->text(), QStringLiteral("第1页"));
        // Cells before the failing one were already redrawn and keep their page 1 portraits.
        for (int t = 1; t <= 4; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(chooser().cellLabels[t - 1]->text(), QString::number(chooserNumberAt(t)));
            EXPECT_EQ(qRed(cellPixel(t)), chooserShade(chooserNumberAt(t)));
        }
        // The refresh stopped at cell 5: from there on nothing of page 2 is left to pick.
        for (int t = 5; t <= kCells; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(chooser().cellLabels[t - 1]->text(), QString());
            EXPECT_TRUE(showsPlaceholder(t));
            clickCell(t);
        }
        EXPECT_TRUE(chooser().isVisible()) << "a cell that shows nothing picks nothing";
        // Cell 3 showed position 33 before the page change, so picking position 3 proves that the
        // cell's number changed along with its picture.
        clickCell(3);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(portrait, chooserNumberAt(3)) << "the cell picks the portrait it shows";
}

} // namespace
} // namespace veltrane
