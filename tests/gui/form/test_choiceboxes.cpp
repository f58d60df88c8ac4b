// The main window's 39 choice boxes as the user meets them: their lists and start state, the
// shared roster behind the sixteen officer boxes, and completion while typing.
#include <array>
#include <initializer_list>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "gui/form/ChoiceBoxes.h"

namespace veltrane {
namespace {

using Box = QComboBox* FormControls::*;

// Every combo box of the main window, written out here rather than taken from the editor's
// tables, so a box the tables forget shows up as a box without a list.
const Box kAllBoxes[] = {
    &FormControls::ComboBox1,  &FormControls::ComboBox2,  &FormControls::ComboBox3,
    &FormControls::ComboBox4,  &FormControls::ComboBox5,  &FormControls::ComboBox6,
    &FormControls::ComboBox7,  &FormControls::ComboBox8,  &FormControls::ComboBox9,
    &FormControls::ComboBox10, &FormControls::ComboBox11, &FormControls::ComboBox12,
    &FormControls::ComboBox13, &FormControls::ComboBox14, &FormControls::ComboBox15,
    &FormControls::ComboBox16, &FormControls::ComboBox17, &FormControls::ComboBox18,
    &FormControls::ComboBox19, &FormControls::ComboBox20, &FormControls::ComboBox21,
    &FormControls::ComboBox22, &FormControls::ComboBox23, &FormControls::ComboBox24,
    &FormControls::ComboBox25, &FormControls::ComboBox26, &FormControls::ComboBox28,
    &FormControls::ComboBox29, &FormControls::ComboBox30, &FormControls::ComboBox31,
    &FormControls::ComboBox32, &FormControls::ComboBox33, &FormControls::ComboBox34,
    &FormControls::ComboBox35, &FormControls::ComboBox36, &FormControls::ComboBox37,
    &FormControls::ComboBox38, &FormControls::ComboBox39, &FormControls::ComboBox40,
};

// The boxes that show the shared roster. The tests use a box's position in this list to give each
// one a different selection, so the list must not hold a box twice.
const Box kRosterBoxes[] = {
    &FormControls::ComboBox24, &FormControls::ComboBox25, &FormControls::ComboBox26,
    &FormControls::ComboBox28, &FormControls::ComboBox29, &FormControls::ComboBox30,
    &FormControls::ComboBox31, &FormControls::ComboBox32, &FormControls::ComboBox33,
    &FormControls::ComboBox34, &FormControls::ComboBox35, &FormControls::ComboBox36,
    &FormControls::ComboBox37, &FormControls::ComboBox38, &FormControls::ComboBox39,
    &FormControls::ComboBox40,
};

// Builds the expected lists from UTF-16 literals, each read up to its terminating zero.
QStringList texts(std::initializer_list<const char16_t*> items)
{
    QStringList list;
    for (const char16_t* item : items) {
        list.append(QString::fromUtf16(item));
    }
    return list;
}

// Asks the box for its texts rather than a table or model, so boxes with their own items and boxes
// on the shared roster are checked in the same way, as the user sees them.
QStringList itemsOf(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) {
        list.append(box->itemText(i));
    }
    return list;
}

// QTest::keyClicks sends Latin-1 only; a Chinese keyboard layout sends one key per character.
void typeText(QWidget* widget, const QString& text)
{
    // Goes through the text by UTF-16 unit, which is one key per character for the names used
    // here; a character outside the basic plane would arrive as two keys. The event goes to the
    // box, which hands it on to its line edit.
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// What an input method sends when the user picks a candidate.
void commitText(QWidget* widget, const QString& text)
{
    // The unfinished "zhang" comes first, as with a real input method. It is not part of the
    // field's text yet, and the commit then replaces it with the chosen characters.
    QInputMethodEvent preedit(QStringLiteral("zhang"), {});
    QApplication::sendEvent(widget, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

// The main window's boxes as the layout creates them: ComboBox1 already holds its two items.
class ChoiceBoxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (Box box : kAllBoxes) {
            // Each entry of the table is a pointer to a member, so this fills the matching field
            // of `controls`. The window is the parent and deletes the boxes.
            controls.*box = new QComboBox(&window);
        }
        controls.ComboBox1->addItems(texts({u"男", u"女"}));
        fillChoiceBoxes(controls, roster);
    }

    QComboBox* box(Box member) { return controls.*member; }

    // Members are destroyed in reverse order, so `window` deletes its boxes while the roster still
    // exists. Moving this line below `window` would turn that round.
    OfficerRoster roster; // outlives the boxes that show it
    QWidget window;
    FormControls controls;
};

TEST_F(ChoiceBoxesTest, EachBoxHoldsItsListInOrder)
{
    // Order matters in these lists, because a box's selection is an index into them: in
    // `aptitude`, S is 0, A is 1 and B is 2.
    const QStringList growth = texts({u"超持续型", u"持续型", u"早熟型", u"早熟持续型", u"普通型",
                                      u"普通持续型", u"晚成型", u"超晚成型", u"张飞型"});
    const QStringList aptitude = texts({u"S", u"A", u"B", u"C"});
    const struct
    {
        const char* name;
        Box box;
        QStringList items;
    } cases[] = {
        {"ComboBox1", &FormControls::ComboBox1, texts({u"男", u"女"})},
        {"ComboBox3", &FormControls::ComboBox3, growth},
        {"ComboBox4", &FormControls::ComboBox4, growth},
        {"ComboBox5", &FormControls::ComboBox5, growth},
        {"ComboBox6", &FormControls::ComboBox6, growth},
        {"ComboBox7", &FormControls::ComboBox7, growth},
        {"ComboBox8", &FormControls::ComboBox8, texts({u"故事", u"道理", u"时节"})},
        {"ComboBox9", &FormControls::ComboBox9, texts({u"极低", u"低", u"普通", u"高", u"极高"})},
        {"ComboBox10", &FormControls::ComboBox10, texts({u"低", u"较低", u"普通", u"较高", u"高"})},
        {"ComboBox11", &FormControls::ComboBox11,
         texts({u"能力", u"实绩", u"名声", u"义理", u"任意"})},
        {"ComboBox12", &FormControls::ComboBox12,
         texts({u"中华统一", u"地方统一", u"州统一", u"现状维持"})},
        {"ComboBox13", &FormControls::ComboBox13, aptitude},
        {"ComboBox14", &FormControls::ComboBox14, aptitude},
        {"ComboBox15", &FormControls::ComboBox15, aptitude},
        {"ComboBox16", &FormControls::ComboBox16, aptitude},
        {"ComboBox17", &FormControls::ComboBox17, aptitude},
        {"ComboBox18", &FormControls::ComboBox18, aptitude},
        {"ComboBox19", &FormControls::ComboBox19, texts({u"小心", u"冷静", u"刚胆", u"猪突"})},
        {"ComboBox20", &FormControls::ComboBox20,
         texts({u"男小心", u"男冷静", u"男刚胆", u"男猪突", u"女冷静", u"女刚胆", u"吕布",
                u"诸葛亮"})},
        {"ComboBox21", &FormControls::ComboBox21,
         texts({u"女蛮族", u"女尊大", u"女丁宁", u"女威严", u"女普通", u"张飞", u"男蛮族", u"关羽",
                u"男豪放", u"男威严", u"男尊大", u"男乱暴", u"男谦逊", u"男殷勤", u"男丁宁",
                u"男普通"})},
        {"ComboBox22", &FormControls::ComboBox22, texts({u"无视", u"普通", u"重视"})},
        {"ComboBox23", &FormControls::ComboBox23, texts({u"重视", u"临机应变", u"无顿着"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(itemsOf(box(c.box)), c.items) << c.name;
    }

    const QStringList skills = itemsOf(controls.ComboBox2);
    // An assertion, because first() and last() below need a list that is not empty. The fixed
    // count and the two ends are checked as well as kSkills, since comparing with the table alone
    // would not notice an entry lost from the table itself.
    ASSERT_EQ(skills.size(), 101);
    EXPECT_EQ(skills.first(), u"飞将");
    EXPECT_EQ(skills.last(), u"无");
    EXPECT_EQ(skills, itemTexts(kSkills));

    // Hides the fixture's `roster` inside this test: these are the starting texts, with which
    // every officer box must agree.
    const QStringList roster = initialRosterTexts();
    for (std::size_t i = 0; i < std::size(kRosterBoxes); ++i) {
        EXPECT_EQ(itemsOf(box(kRosterBoxes[i])), roster) << "officer box " << i;
    }
}

TEST_F(ChoiceBoxesTest, OnlyTheSexBoxStartsWithASelection)
{
    EXPECT_EQ(controls.ComboBox1->count(), 2);
    EXPECT_EQ(controls.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(controls.ComboBox1->lineEdit()->text(), u"男");
    for (Box b : kAllBoxes) {
        if (b == &FormControls::ComboBox1) {
            continue;
        }
        // Qt selects the first item when an empty box receives items. Unless filling clears that
        // again, a fresh window would show a choice that nobody made.
        EXPECT_EQ(box(b)->currentIndex(), -1);
        EXPECT_TRUE(box(b)->lineEdit()->text().isEmpty());
    }
}

TEST_F(ChoiceBoxesTest, EveryBoxIsAnEditableUnsortedDropDownOfEightRows)
{
    for (Box b : kAllBoxes) {
        QComboBox* combo = box(b);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->maxVisibleItems(), 8);
        // With Qt's default policy, Return on an unknown text would add it as a new item; in an
        // officer box it would go into the list that all sixteen share.
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        EXPECT_EQ(combo->completer(), nullptr); // Qt's would fight the box's own completion
    }
}

TEST_F(ChoiceBoxesTest, RosterBoxesShareTheNamesButKeepTheirOwnSelection)
{
    for (std::size_t i = 0; i < std::size(kRosterBoxes); ++i) {
        // Gives the rows 0, 60, 120 and so on up to 15 * 60 = 900, sixteen different officers
        // below the 无 entry at 1000. A selection that leaked from one box to another would show as
        // a wrong number.
        box(kRosterBoxes[i])->setCurrentIndex(int(i) * 60);
    }
    for (std::size_t i = 0; i < std::size(kRosterBoxes); ++i) {
        QComboBox* combo = box(kRosterBoxes[i]);
        // Officers 0 to 999 and the entry 无 behind them.
        EXPECT_EQ(combo->count(), 1001);
        EXPECT_EQ(combo->itemText(1000), u"无");
        EXPECT_EQ(combo->currentIndex(), int(i) * 60);
        EXPECT_EQ(combo->lineEdit()->text(), roster.name(int(i) * 60));
    }
}

TEST_F(ChoiceBoxesTest, RenameReachesAllSixteenBoxes)
{
    // One box shows the officer to be renamed, another his neighbour. The first must change the
    // text in its field without losing its selection, and the second must stay as it was.
    controls.ComboBox24->setCurrentIndex(850);
    controls.ComboBox40->setCurrentIndex(851);

    roster.rename(850, QStringLiteral("关兴"));

    for (Box b : kRosterBoxes) {
        EXPECT_EQ(box(b)->itemText(850), u"关兴");
    }
    EXPECT_EQ(controls.ComboBox24->currentIndex(), 850);
    EXPECT_EQ(controls.ComboBox24->lineEdit()->text(), u"关兴");
    // Slot n of the new officers is row 849 + n, so row 851 is slot 2 and still has its starting
    // name.
    EXPECT_EQ(controls.ComboBox40->lineEdit()->text(), u"新武将2");
}

TEST_F(ChoiceBoxesTest, LoadRenamesAllCustomOfficersInEveryBox)
{
    // The last custom officer, chosen so that a rename of the whole block has to reach the text of
    // a field as well as the lists.
    controls.ComboBox31->setCurrentIndex(999);
    std::array<QString, kSlotCount> names;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Slots count from 1 and the array from 0. Slot 1 goes to names[0] and row 850, slot 150
        // to names[149] and row 999.
        names[std::size_t(slot - 1)] = QStringLiteral("武将%1").arg(slot);
    }

    roster.renameCustomOfficers(names);

    for (Box b : kRosterBoxes) {
        QComboBox* combo = box(b);
        // Rows 849 and 1000 lie directly outside the custom block; they would be the first to
        // change if the range were off by one.
        EXPECT_EQ(combo->itemText(849), u"いに５０");
        EXPECT_EQ(combo->itemText(850), u"武将1");
        EXPECT_EQ(combo->itemText(999), u"武将150");
        EXPECT_EQ(combo->itemText(1000), u"无");
    }
    EXPECT_EQ(controls.ComboBox31->lineEdit()->text(), u"武将150");

    // A second load replaces them again.
    names[0] = QStringLiteral("曹彰二");
    // Only the first name differs from the load before, and row 850 must show it in place of the
    // old one.
    roster.renameCustomOfficers(names);
    EXPECT_EQ(controls.ComboBox26->itemText(850), u"曹彰二");
}

TEST_F(ChoiceBoxesTest, TypingSelectsTheFirstItemThatBeginsWithTheText)
{
    const struct
    {
        const char* name;
        Box box;
        const char16_t* typed;
        int index; // the item selected afterwards
        const char16_t* shown;
        const char16_t* selected; // the completed part, which the next key replaces
    } cases[] = {
        {"one character", &FormControls::ComboBox24, u"张", 394, u"张允", u"允"},
        {"first of two equal names", &FormControls::ComboBox25, u"张南", 428, u"张南", u""},
        {"typing over the completion", &FormControls::ComboBox26, u"诸葛瑾", 282, u"诸葛瑾", u""},
        {"later part of the roster", &FormControls::ComboBox28, u"孔丘", 800, u"孔丘", u""},
        {"role names", &FormControls::ComboBox29, u"男", 717, u"男", u""},
        {"skill", &FormControls::ComboBox2, u"霸", 48, u"霸王", u"王"},
        {"tone", &FormControls::ComboBox21, u"男", 6, u"男蛮族", u"蛮族"},
    };
    // Each case has a box of its own, so no text is left over from the case before.
    for (const auto& c : cases) {
        QComboBox* combo = box(c.box);
        // Every key looks up the text again. For "张南" the first key completes to "张允" with "允"
        // selected, the second key replaces "允", and "张南" is then found at 428, the first of the
        // two rows with that name.
        typeText(combo, QString::fromUtf16(c.typed));
        EXPECT_EQ(combo->currentIndex(), c.index) << c.name;
        EXPECT_EQ(combo->lineEdit()->text(), QString::fromUtf16(c.shown)) << c.name;
        EXPECT_EQ(combo->lineEdit()->selectedText(), QString::fromUtf16(c.selected)) << c.name;
    }
}

TEST_F(ChoiceBoxesTest, TypingIsCaseSensitiveAndLatinKeysComplete)
{
    QTest::keyClicks(controls.ComboBox13, QStringLiteral("B"));
    EXPECT_EQ(controls.ComboBox13->currentIndex(), 2);
    EXPECT_EQ(controls.ComboBox13->lineEdit()->text(), u"B");

    QTest::keyClicks(controls.ComboBox14, QStringLiteral("b"));
    // The list has "B" but no "b". The typed letter stays in the field without being corrected to
    // the item's case.
    EXPECT_EQ(controls.ComboBox14->currentIndex(), -1);
    EXPECT_EQ(controls.ComboBox14->lineEdit()->text(), u"b");
}

TEST_F(ChoiceBoxesTest, TextThatBeginsNoItemLeavesNoSelectionButKeepsTheText)
{
    QComboBox* combo = controls.ComboBox30;
    typeText(combo, QStringLiteral("张"));
    ASSERT_EQ(combo->currentIndex(), 394);
    // The key replaces the selected "允", so the field holds "张x", which begins no item. The
    // selection has to go, or the box would still stand for officer 394 while showing another
    // text.
    QTest::keyClicks(combo, QStringLiteral("x"));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->lineEdit()->text(), u"张x");
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 2);

    // Leaving the box does not bring a selection back.
    emit combo->lineEdit()->editingFinished();
    // The signal is what a line edit sends when the focus leaves it; sending it by hand needs no
    // second widget to take the focus.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->lineEdit()->text(), u"张x");
}

TEST_F(ChoiceBoxesTest, BackspaceShortensWithoutCompletingAgain)
{
    QComboBox* combo = controls.ComboBox31;
    // The first key already completes to "诸葛恪" with "葛恪" selected. The second key replaces that
    // part, and now only "恪" is added and selected.
    typeText(combo, QStringLiteral("诸葛"));
    ASSERT_EQ(combo->lineEdit()->text(), u"诸葛恪");
    ASSERT_EQ(combo->lineEdit()->selectedText(), u"恪");

    // The first Backspace takes away the completed part only.
    QTest::keyClick(combo, Qt::Key_Backspace);
    // The completion must not come back after Backspace, or the text could never get shorter. The
    // selection stays at 280 because that item still begins with what is left.
    EXPECT_EQ(combo->lineEdit()->text(), u"诸葛");
    EXPECT_EQ(combo->currentIndex(), 280);

    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->lineEdit()->text(), u"诸");
    EXPECT_EQ(combo->currentIndex(), 280);

    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->lineEdit()->text(), u"");
    // Every item begins with the empty text, so a plain prefix search would give row 0. An emptied
    // field has to mean no selection.
    EXPECT_EQ(combo->currentIndex(), -1);

    // Shortening text that matched nothing can make it match again.
    typeText(combo, QStringLiteral("张南x"));
    // "张南x" begins no item. Taking the x away starts a new search, which finds 428 again.
    ASSERT_EQ(combo->currentIndex(), -1);
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->lineEdit()->text(), u"张南");
    EXPECT_EQ(combo->currentIndex(), 428);
}

TEST_F(ChoiceBoxesTest, InsertingBeforeTheEndSelectsWithoutCompleting)
{
    QComboBox* combo = controls.ComboBox36;
    typeText(combo, QStringLiteral("葛"));
    ASSERT_EQ(combo->currentIndex(), -1);
    // With the cursor in front of "葛", the next character makes "诸葛", which item 280 begins with.
    // The text is completed only when the cursor is at the end, so the field keeps two characters
    // and the cursor stays behind the inserted one.
    combo->lineEdit()->setCursorPosition(0);
    typeText(combo, QStringLiteral("诸"));
    EXPECT_EQ(combo->currentIndex(), 280);
    EXPECT_EQ(combo->lineEdit()->text(), u"诸葛");
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 1);
}

TEST_F(ChoiceBoxesTest, InputMethodCommitCompletesLikeTyping)
{
    QComboBox* combo = controls.ComboBox32;
    // Both characters arrive in a single event, so there is one search for the whole text, without
    // the step through "张允" that typing takes.
    commitText(combo, QStringLiteral("张南"));
    EXPECT_EQ(combo->currentIndex(), 428);
    EXPECT_EQ(combo->lineEdit()->text(), u"张南");

    QComboBox* other = controls.ComboBox33;
    commitText(other, QStringLiteral("诸葛"));
    EXPECT_EQ(other->currentIndex(), 280);
    EXPECT_EQ(other->lineEdit()->text(), u"诸葛恪");
    EXPECT_EQ(other->lineEdit()->selectedText(), u"恪");

    // A committed candidate replaces the completed part, as a key would.
    commitText(other, QStringLiteral("瞻"));
    // The commit took the place of the selected "恪", and the search for "诸葛瞻" moves the selection
    // from 280 to 287.
    EXPECT_EQ(other->currentIndex(), 287);
    EXPECT_EQ(other->lineEdit()->text(), u"诸葛瞻");
}

TEST_F(ChoiceBoxesTest, PickingTheSecondOfTwoEqualNamesKeepsIt)
{
    QComboBox* combo = controls.ComboBox34;
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // Rows 428 and 429 are both "张南", so only the index tells them apart. The popup takes an index
    // of the roster itself, because it shows that same model.
    list->setCurrentIndex(roster.index(429));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo->currentIndex(), 429);
    EXPECT_EQ(combo->lineEdit()->text(), u"张南");

    // Return in the field and leaving the box must not look the text up again.
    QTest::keyClick(combo, Qt::Key_Return);
    emit combo->lineEdit()->editingFinished();
    // A search by text would end at 428, the first of the two, and quietly swap the officer that
    // the user picked.
    EXPECT_EQ(combo->currentIndex(), 429);
}

TEST_F(ChoiceBoxesTest, TypingFindsRenamedCustomOfficers)
{
    // The rename comes after the boxes were filled, so the search has to read the roster's present
    // names; a copy taken while filling would not know this one.
    roster.rename(851, QStringLiteral("甲乙"));
    typeText(controls.ComboBox35, QStringLiteral("甲"));
    EXPECT_EQ(controls.ComboBox35->currentIndex(), 851);
    EXPECT_EQ(controls.ComboBox35->lineEdit()->text(), u"甲乙");
}

} // namespace
} // namespace veltrane
