// Committing the form: every store through its rule, all or nothing, what the user left alone
// surviving byte for byte, and the roster and the list row following the record.
#include <functional>
#include <random>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "core/officerfile/StoreError.h"
#include "support/EditorForm.h"

using namespace veltrane;
using veltrane::test::bytesOfField;
using veltrane::test::EditorForm;
using veltrane::test::gameText;
using veltrane::test::setField;

namespace {

// Drives the editor form the way a user does: bytes go into an officer record, the form loads and
// shows it, boxes are changed, and a commit runs. The checks then read the record, the list row,
// the roster and the boxes back. Most tests share a fixture that starts with officer 852 named and
// selected. Text changes go through load() so that the roster sees them, and select() or show()
// must refill the boxes before the next edit. Refused commits are checked against a copy of the
// whole file taken beforehand, and the closing round trip runs over random records instead of
// chosen ones.
constexpr int kSlot = 3;
// Must stay the number of kSlot: slot 1 is officer 850, so slot 3 is 850 + 3 - 1 = 852. The slots
// used further down follow the same sum, such as 7 for 856 and 150 for 999.
constexpr int kOfficer = 852;

// Takes ints because a braced 0x9F would be a narrowing error where char is signed; the cast in
// the loop keeps the bit pattern.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(char(v));
    }
    return out;
}

// Chinese text arrives through the input method, as a commit string.
void typeIn(QLineEdit* edit, const QString& text)
{
    // setText() would change the text without the textEdited signal, which a combo box's
    // completion depends on. Sending the event takes the route of real input.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// Brings an expected value to the full width of its field, since a short text is stored with zeros
// behind it. A longer array would be cut, so expected values must already fit.
QByteArray padded(QByteArray b, qsizetype size)
{
    b.resize(size, '\0');
    return b;
}

// Selects a named officer before each test. The names are written before load(), because the
// roster and the rows are built from the record then; select() comes last as it needs the row.
struct CommitFixture : ::testing::Test
{
    EditorForm form;
    void SetUp() override
    {
        setField(rec(), familyName, gameText(QStringLiteral("刘")));
        setField(rec(), givenName, gameText(QStringLiteral("备")));
        form.load();
        form.select(kOfficer);
    }
    OfficerRecord rec() { return form.rec(kSlot); }
    QTreeWidgetItem* row() { return form.row(kOfficer); }

    // The text of the error box, or an empty string when the commit went through.
    QString commit()
    {
        // Only StoreError counts as a refusal. Anything else thrown escapes and fails the test, so
        // a broken commit cannot pass for a refused one.
        try {
            form.commit();
        } catch (const StoreError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
};

} // namespace

// The cut works on converted bytes, not on typed characters. "张a飞" becomes 88 9F 61 plus two bytes
// for 飞; the fourth byte would be half a character, so it is dropped and a zero stored. The box
// then shows "张a", what the record now holds.
TEST_F(CommitFixture, NamesAreCutToFourBytesConvertedAndShownAsStored)
{
    struct Case
    {
        const char* tag;
        QString typed;
        QByteArray stored;
        QString shownAfter;
    };
    const Case cases[] = {
        {"three double-byte characters keep two", QStringLiteral("张飞关"),
         gameText(QStringLiteral("张飞")), QStringLiteral("张飞")},
        {"two letters", QStringLiteral("ab"), bytes({0x61, 0x62, 0, 0}), QStringLiteral("ab")},
        {"a letter then a character is converted", QStringLiteral("a张"),
         bytes({0x61, 0x88, 0x9F, 0}), QStringLiteral("a张")},
        {"a cut on a first byte drops it", QStringLiteral("abc张"), bytes({0x61, 0x62, 0x63, 0}),
         QStringLiteral("abc")},
        {"character, letter, character", QStringLiteral("张a飞"), bytes({0x88, 0x9F, 0x61, 0}),
         QStringLiteral("张a")},
        {"letters beyond four bytes", QStringLiteral("abcdef"), QByteArray("abcd"),
         QStringLiteral("abcd")},
    };
    // The family name fills bytes 0 to 3, so a store one byte too long would overwrite this mark.
    rec()[4] = 0xEE; // the byte after the field is not the name's
    for (const Case& c : cases) {
        // The loop does not select again between cases, so each one starts from the text the
        // previous commit left in the box.
        SCOPED_TRACE(c.tag);
        form.Edit15->setText(c.typed);
        const QString refused = commit();
        EXPECT_EQ(refused, QString());
        // A refused case is reported once and skipped; the checks below would only compare against
        // the previous case's bytes.
        if (!refused.isEmpty()) {
            continue;
        }
        EXPECT_EQ(bytesOfField(rec(), familyName), c.stored);
        EXPECT_EQ(form.Edit15->text(), c.shownAfter);
        EXPECT_EQ(rec()[4], 0xEE);
    }
}

TEST_F(CommitFixture, TheRosterInAllSixteenBoxesAndTheRowFollowTheRecord)
{
    form.Edit15->setText(QStringLiteral("赵"));
    form.Edit16->setText(QStringLiteral("云"));
    form.Edit17->setText(QStringLiteral("ab"));
    form.Edit10->setText(QStringLiteral("$10"));
    form.Edit14->setText(QStringLiteral("255"));
    ASSERT_EQ(commit(), QString());

    EXPECT_EQ(row()->text(NumberColumn), QStringLiteral("852"));
    // The column joins family name, given name, two spaces and style name. The two spaces stay
    // when the style name is empty, hence "曹  " further down.
    EXPECT_EQ(row()->text(NameColumn), QStringLiteral("赵云  ab"));
    EXPECT_EQ(row()->text(LeadershipColumn), QStringLiteral("16"));
    EXPECT_EQ(row()->text(CharmColumn), QStringLiteral("255"));
    // The officer boxes list the roster by number, so the item index is the officer number itself.
    // They show the name without the style name.
    for (auto box : kOfficerBoxes) {
        EXPECT_EQ((form.*box)->itemText(kOfficer), QStringLiteral("赵云"));
    }

    // Slot 7 with an empty family name is listed under its placeholder again.
    setField(form.rec(7), familyName, gameText(QStringLiteral("曹")));
    // The name was written straight into the record, so the row and the roster know nothing of it
    // until this load.
    form.load();
    form.select(856);
    ASSERT_EQ(form.row(856)->text(NameColumn), QStringLiteral("曹  "));
    form.Edit15->clear();
    form.Edit16->setText(QStringLiteral("操"));
    ASSERT_EQ(commit(), QString());
    EXPECT_EQ(bytesOfField(form.rec(7), familyName), QByteArray(4, '\0'));
    // The family name alone decides: the given name 操 is typed in the same commit, and the officer
    // still falls back to the placeholder with the slot number.
    EXPECT_EQ(form.row(856)->text(NameColumn), QStringLiteral("新武将7"));
    EXPECT_EQ(form.ComboBox24->itemText(856), QStringLiteral("新武将7"));
    EXPECT_EQ(form.ComboBox40->itemText(856), QStringLiteral("新武将7"));
}

TEST_F(CommitFixture, NumbersInEveryNotationThatFitTheirField)
{
    struct Case
    {
        // A pointer to member names the box without needing a form, so a case can be applied to
        // the fixture's form with form.*c.box.
        QLineEdit* FormControls::*box;
        const Field& field;
        QString text;
        int stored;
    };
    const Case cases[] = {
        {&FormControls::Edit10, leadership, QStringLiteral("$10"), 16},
        {&FormControls::Edit11, war, QStringLiteral("0x1F"), 31},
        {&FormControls::Edit12, intelligence, QStringLiteral("x0a"), 10},
        {&FormControls::Edit13, politics, QStringLiteral("  +7"), 7},
        {&FormControls::Edit14, charm, QStringLiteral("-0"), 0},
        {&FormControls::Edit1, generation, QStringLiteral("255"), 255},
        {&FormControls::Edit9, look8, QStringLiteral("0X0"), 0},
        {&FormControls::Edit23, horse, QStringLiteral("$Ff"), 255},
        {&FormControls::Edit18, birthYear, QStringLiteral("65535"), 65535},
        {&FormControls::Edit19, debutYear, QStringLiteral("190"), 190},
        {&FormControls::Edit25, bloodline, QStringLiteral("0X3E8"), 1000},
        {&FormControls::Edit24, compatibility, QStringLiteral("007"), 7},
    };
    // The boxes are filled first and committed once, so a value stored into a neighbour's field
    // would show up in the checks below.
    for (const Case& c : cases) {
        (form.*c.box)->setText(c.text);
    }
    ASSERT_EQ(commit(), QString());
    for (const Case& c : cases) {
        // The width comes from the field: 1000 from "0X3E8" needs two bytes, and a one-byte read
        // would give only part of it.
        const int stored = c.field.size == 2 ? readU16(rec(), c.field) : readU8(rec(), c.field);
        EXPECT_EQ(stored, c.stored) << c.text.toStdString();
        // After a commit the box shows the plain decimal number, so "$Ff" turns into 255 and "007"
        // into 7.
        EXPECT_EQ((form.*c.box)->text(), QString::number(c.stored)) << "shown as stored";
    }
}

// There are two kinds of refusal. Text that is no number gets a fixed message, and so does
// 99999999999, too large for a 32-bit int. A readable number outside its field gets a message
// naming the limits; "-$1" belongs here, as it reads as -1. Leading spaces are accepted elsewhere,
// but the trailing one in "12 " is not.
TEST_F(CommitFixture, ABadNumberIsRefusedWithNothingWritten)
{
    struct Case
    {
        QLineEdit* FormControls::*box;
        QString text;
        QString message; // the whole message, or the parts it must name
        // Left empty, it makes the check compare the whole message; otherwise only the listed
        // parts must occur in it.
        QStringList names = {};
    };
    const Case cases[] = {
        {&FormControls::Edit1, QString(), QStringLiteral("“世代”须填写一个整数。")},
        {&FormControls::Edit24, QStringLiteral("12x"),
         QStringLiteral("“相性”须是整数，“12x”不是整数。")},
        {&FormControls::Edit2, QStringLiteral("12 "),
         QStringLiteral("“帽子”须是整数，“12 ”不是整数。")},
        {&FormControls::Edit3, QStringLiteral("$"),
         QStringLiteral("“脸部”须是整数，“$”不是整数。")},
        {&FormControls::Edit4, QStringLiteral("1e3"),
         QStringLiteral("“上衣”须是整数，“1e3”不是整数。")},
        {&FormControls::Edit5, QStringLiteral("99999999999"),
         QStringLiteral("“披风”须是整数，“99999999999”不是整数。")},
        {&FormControls::Edit10, QStringLiteral("300"), QString(), {"统率", "0", "255", "300"}},
        {&FormControls::Edit21, QStringLiteral("-1"), QString(), {"武器（左）", "255", "-1"}},
        {&FormControls::Edit18, QStringLiteral("65536"), QString(), {"出生年", "65535"}},
        {&FormControls::Edit25, QStringLiteral("-$1"), QString(), {"血缘", "65535"}},
    };
    for (const Case& c : cases) {
        // Selecting again throws away what the previous case typed. Without it the earlier bad box
        // would be refused instead of this one.
        form.select(kOfficer);
        const OfficerFile image = form.file;
        const QString listName = row()->text(NameColumn);
        // Boxes before and after the bad one hold good, changed values.
        form.Edit15->setText(QStringLiteral("吕"));
        // These good values sit beside the bad one, so a commit that stored box by box and stopped
        // at the error would leave them in the file.
        form.Edit11->setText(QStringLiteral("88"));
        form.Memo1->setPlainText(QStringLiteral("changed"));
        form.CheckBox5->setChecked(true);
        (form.*c.box)->setText(c.text);

        const QString message = commit();
        if (c.names.isEmpty()) {
            EXPECT_EQ(message, c.message);
        } else {
            for (const QString& part : c.names) {
                EXPECT_TRUE(message.contains(part)) << message.toStdString();
            }
        }
        EXPECT_EQ(form.file, image) << c.text.toStdString();
        EXPECT_EQ(row()->text(NameColumn), listName);
        // The roster must keep the old name too: 吕 was typed, but the refusal comes before
        // anything outside the form follows it.
        EXPECT_EQ(form.roster.name(kOfficer), QStringLiteral("刘备"));
        EXPECT_EQ((form.*c.box)->text(), c.text) << "the form keeps what was typed";
    }
}

// The item index is not always the stored value. Aptitudes run backwards, S at index 0 storing 3
// and C at index 3 storing 0. The "无" items store 255 for a skill (index 100) and 0xFFFF for an
// officer (index 1000). The other choices here store their index.
TEST_F(CommitFixture, ChoicesStoreTheirValues)
{
    struct Case
    {
        const char* tag;
        QComboBox* FormControls::*box;
        // Cases must be brace-initialised: that keeps a temporary Field bound here alive as long
        // as the array. Built with parentheses, the reference would dangle.
        const Field& field;
        int index;
        int stored;
    };
    const Case cases[] = {
        {"skill 无", &FormControls::ComboBox2, skill, 100, 255},
        {"father 无", &FormControls::ComboBox24, father, 1000, 0xFFFF},
        {"mother, first roster entry", &FormControls::ComboBox25, mother, 0, 0},
        {"spouse 850, a named custom officer", &FormControls::ComboBox26, spouse, 850, 850},
        {"the second 张南", &FormControls::ComboBox28, compatibleOfficer, 429, 429},
        {"sworn sibling 无", &FormControls::ComboBox30, swornSibling2, 1000, 0xFFFF},
        {"last liked", &FormControls::ComboBox35, relationEntry(likedOfficers, 4), 999, 999},
        {"first disliked", &FormControls::ComboBox36, relationEntry(dislikedOfficers, 0), 7, 7},
        {"aptitude S", &FormControls::ComboBox13, spearAptitude, 0, 3},
        {"aptitude C", &FormControls::ComboBox18, navyAptitude, 3, 0},
        {"sex 女", &FormControls::ComboBox1, sex, 1, 1},
        {"growth 张飞型", &FormControls::ComboBox3, leadershipGrowth, 8, 8},
        {"tone 男普通", &FormControls::ComboBox21, tone, 15, 15},
        {"strategy", &FormControls::ComboBox12, strategy, 2, 2},
        {"home attachment", &FormControls::ComboBox23, homeAttachment, 2, 2},
    };
    // The custom officers picked have names: a reference to one without is refused.
    setField(form.rec(1), familyName, gameText(QStringLiteral("关")));
    // The last slot is officer 999, picked below as the last liked officer. Officers 7 and 429 lie
    // below 850, outside the custom slots, and need no such preparation.
    setField(form.rec(kSlotCount), familyName, gameText(QStringLiteral("张")));
    form.load();
    form.select(kOfficer);
    for (const Case& c : cases) {
        (form.*c.box)->setCurrentIndex(c.index);
    }
    form.currentPortrait = 321; // as the portrait chooser leaves it
    ASSERT_EQ(commit(), QString());
    for (const Case& c : cases) {
        // The two-byte fields here are the officer references; the other choices take a single
        // byte.
        const int stored = c.field.size == 2 ? readU16(rec(), c.field) : readU8(rec(), c.field);
        EXPECT_EQ(stored, c.stored) << c.tag;
    }
    EXPECT_EQ(readU16(rec(), portrait), 321);
    // A commit writes 8 here by itself; no box holds this value.
    EXPECT_EQ(readU8(rec(), commitMarker), 8);

    // Typing picks the item as well: the box completes to the first item it begins.
    form.ComboBox2->lineEdit()->clear();
    // The first item beginning with 飞 has index 0, so the stored skill moves from 255 to 0 and
    // shows that typing really changed the choice.
    typeIn(form.ComboBox2->lineEdit(), QStringLiteral("飞"));
    form.ComboBox24->lineEdit()->clear();
    typeIn(form.ComboBox24->lineEdit(), QStringLiteral("无"));
    ASSERT_EQ(commit(), QString());
    EXPECT_EQ(readU8(rec(), skill), 0);
    EXPECT_EQ(readU16(rec(), father), 0xFFFF);
}

// The five boxes own bits 3 to 7, and the byte is built from them alone. The low three bits never
// survive: 0x07 with nothing checked becomes 0x00, and 0x0F with the two outer boxes checked
// becomes 0x88.
TEST_F(CommitFixture, DebateSkillsReplaceTheWholeByte)
{
    QCheckBox* FormControls::*const boxes[] = {&FormControls::CheckBox1, &FormControls::CheckBox2,
                                               &FormControls::CheckBox3, &FormControls::CheckBox4,
                                               &FormControls::CheckBox5};
    const struct
    {
        int loaded;
        const char* checked; // CheckBox1..CheckBox5
        int stored;
    } cases[] = {
        {0x00, "xxxxx", 0xF8}, {0x07, "-----", 0x00}, {0xFF, "--x--", 0x20}, {0x0F, "x---x", 0x88}};
    for (const auto& c : cases) {
        writeU8(rec(), debateSkills, std::uint8_t(c.loaded));
        // The byte was written behind the form's back, so the boxes must be refilled before they
        // are set.
        form.select(kOfficer);
        for (int i = 0; i < 5; ++i) {
            (form.*boxes[i])->setChecked(c.checked[i] == 'x');
        }
        ASSERT_EQ(commit(), QString());
        EXPECT_EQ(readU8(rec(), debateSkills), c.stored) << c.checked;
    }
}

// A line break counts as two bytes and is never split. After 499 letters only the CR would fit, so
// both bytes go and a zero ends the field; after 498 letters the pair fills bytes 499 and 500 and
// stays. Double-byte characters follow the same rule.
TEST_F(CommitFixture, BiographyIsCutOrPaddedToFiveHundredBytes)
{
    struct Case
    {
        const char* tag;
        QString typed;
        QByteArray stored; // padded with zeros to 500
        QString shownAfter;
    };
    const Case cases[] = {
        {"600 bytes keep 500", QString(600, u'x'), QByteArray(500, 'x'), QString(500, u'x')},
        {"two lines keep CR LF", QStringLiteral("line1\nline2"), QByteArray("line1\r\nline2"),
         QStringLiteral("line1\nline2")},
        {"empty", QString(), QByteArray(), QString()},
        {"300 characters keep 250", QString(300, u'张'), gameText(QString(250, u'张')),
         QString(250, u'张')},
        {"a character across 250 and 251", QString(249, u'a') + QStringLiteral("关b"),
         QByteArray(249, 'a') + gameText(QStringLiteral("关")) + "b",
         QString(249, u'a') + QStringLiteral("关b")},
        {"a cut on a first byte drops it", QString(499, u'a') + QStringLiteral("张"),
         QByteArray(499, 'a'), QString(499, u'a')},
        {"a cut between CR and LF keeps neither", QString(499, u'x') + QStringLiteral("\ny"),
         QByteArray(499, 'x'), QString(499, u'x')},
        {"a break that just fits stays whole", QString(498, u'x') + QStringLiteral("\ny"),
         QByteArray(498, 'x') + "\r\n", QString(498, u'x') + u'\n'},
        {"runs and letters", QStringLiteral("刘备 Liu\n关羽"),
         gameText(QStringLiteral("刘备 Liu\r\n关羽")), QStringLiteral("刘备 Liu\n关羽")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // 0x9F is also the second byte of 张 (88 9F). A first byte wrongly kept at the end of the
        // field would look like a whole character to a read running past it.
        rec()[biography.offset + biography.size] = 0x9F; // the byte after the field stays
        form.Memo1->setPlainText(c.typed);
        const QString refused = commit();
        EXPECT_EQ(refused, QString());
        if (!refused.isEmpty()) {
            continue;
        }
        EXPECT_EQ(bytesOfField(rec(), biography), padded(c.stored, 500));
        EXPECT_EQ(rec()[biography.offset + biography.size], 0x9F);
        EXPECT_EQ(form.Memo1->toPlainText(), c.shownAfter);
    }
}

// Shown text and list choices cannot always be turned back into the bytes they came from, so a
// commit must leave an unedited box's field as it is instead of storing what the box shows. Only
// leadership and the style name are edited here.
TEST_F(CommitFixture, WhatTheUserLeftAloneSurvivesByteForByte)
{
    const QByteArray blankName = bytes({0x89, 0x40, 'c', 0});  // shown as two spaces and c
    const QByteArray zeroInside = bytes({0x88, 0x9F, 0, 'A'}); // shown as 张A
    const QByteArray oddBiography = QByteArray("x") + bytes({0x89, 0x40, 0, 0x80, 'y', 0xFF}) +
                                    gameText(QStringLiteral("曹操")) + bytes({0, 0, 'z', 0x88});
    setField(rec(), familyName, blankName);
    setField(rec(), givenName, zeroInside);
    setField(rec(), biography, oddBiography);
    // This value and the ones below lie outside their lists, so no item can stand for them and
    // storing the box's choice would lose them.
    writeU8(rec(), skill, 150);
    writeU16(rec(), father, 1001);
    writeU16(rec(), relationEntry(dislikedOfficers, 2), 40000);
    writeU8(rec(), voice, 9);
    writeU8(rec(), cavalryAptitude, 7);
    writeU8(rec(), sex, 5);
    writeU8(rec(), tone, 16);
    form.select(kOfficer);
    // Makes sure the skill really shows as no choice; otherwise its survival below would prove
    // little.
    ASSERT_EQ(form.ComboBox2->currentIndex(), -1);
    ASSERT_EQ(form.Edit15->text(), QStringLiteral("  c"));
    // Taken from the record and not from oddBiography, so the comparison covers the whole field,
    // including the bytes behind the text.
    const QByteArray before = bytesOfField(rec(), biography);

    form.Edit10->setText(QStringLiteral("50"));
    form.Edit17->setText(QStringLiteral("ab"));
    ASSERT_EQ(commit(), QString());
    EXPECT_EQ(readU8(rec(), leadership), 50);
    EXPECT_EQ(bytesOfField(rec(), styleName), bytes({'a', 'b', 0, 0}));
    EXPECT_EQ(bytesOfField(rec(), familyName), blankName);
    EXPECT_EQ(bytesOfField(rec(), givenName), zeroInside);
    EXPECT_EQ(bytesOfField(rec(), biography), before);
    EXPECT_EQ(readU8(rec(), skill), 150);
    EXPECT_EQ(readU16(rec(), father), 1001);
    EXPECT_EQ(readU16(rec(), relationEntry(dislikedOfficers, 2)), 40000);
    EXPECT_EQ(readU8(rec(), voice), 9);
    EXPECT_EQ(readU8(rec(), cavalryAptitude), 7);
    EXPECT_EQ(readU8(rec(), sex), 5);
    EXPECT_EQ(readU8(rec(), tone), 16);
    // The list reads an untouched name as a load does, up to its first zero byte.
    EXPECT_EQ(row()->text(NameColumn), QStringLiteral("  c张  ab"));

    // A second commit after the form was shown again keeps them still.
    const OfficerFile once = form.file;
    // The first commit refreshed the boxes, and an unedited box must still count as unedited
    // afterwards.
    ASSERT_EQ(commit(), QString());
    EXPECT_EQ(form.file, once);
}

// An emptied box and one showing an unknown value both have index -1, yet they must end
// differently: the emptied one stores "none", the unknown one keeps its number. The index alone
// therefore cannot decide what to store.
TEST_F(CommitFixture, ABoxTheUserEmptiedStoresNothingChosen)
{
    writeU8(rec(), skill, 12);
    writeU16(rec(), father, 5);
    form.select(kOfficer);
    for (QComboBox* box : {form.ComboBox2, form.ComboBox24}) {
        box->lineEdit()->selectAll();
        // A real key press is used because the commit has to see an edit by the user; with
        // everything selected, one Backspace clears the text.
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
    }
    ASSERT_EQ(commit(), QString());
    EXPECT_EQ(readU8(rec(), skill), 255);
    EXPECT_EQ(readU16(rec(), father), 0xFFFF);
}

// What the file check reports is refused where the commit would store it: a reference to a
// custom officer without a name, an emptied box whose list has no "无", a cleared name that a
// named officer still refers to. The box meant gets the focus; no byte changes.
TEST_F(CommitFixture, AChangedValueTheFileCheckReportsIsRefused)
{
    struct Case
    {
        const char* tag;
        // Runs only after the officer was selected again, since selecting would overwrite the
        // edit. It captures by reference, so it acts on the fixture's live form.
        std::function<void()> edit;
        QWidget* meant;
        QString message;
    };
    const Case cases[] = {
        {"father picks 新武将2, without a name", [&] { form.ComboBox24->setCurrentIndex(851); },
         form.ComboBox24, QStringLiteral("“父亲”指向空的武将位置 851。")},
        {"an emptied aptitude",
         [&] {
             form.ComboBox13->lineEdit()->selectAll();
             QTest::keyClick(form.ComboBox13->lineEdit(), Qt::Key_Backspace);
         },
         form.ComboBox13, QStringLiteral("“枪兵”须从列表中选一项，不能留空。")},
        {"an emptied voice",
         [&] {
             form.ComboBox20->lineEdit()->selectAll();
             QTest::keyClick(form.ComboBox20->lineEdit(), Qt::Key_Backspace);
         },
         form.ComboBox20, QStringLiteral("“音声”须从列表中选一项，不能留空。")},
        {"the family name of an officer 853 calls father", [&] { form.Edit15->clear(); },
         form.Edit15, QStringLiteral("清空了武将 852 的名字，但武将 853 的“父亲”仍指向这个位置。")},
    };
    // Officer 853 needs a name of its own, because only a reference from a named officer blocks
    // clearing the name of 852.
    setField(form.rec(4), familyName, gameText(QStringLiteral("刘")));
    writeU16(form.rec(4), father, kOfficer);
    // Both values are in their lists, so the boxes show an item that the cases can empty.
    writeU8(rec(), spearAptitude, 2);
    writeU8(rec(), voice, 3);
    form.load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        form.select(kOfficer);
        const OfficerFile image = form.file;
        form.Edit10->setText(QStringLiteral("99")); // a good change beside
        c.edit();
        EXPECT_EQ(commit(), c.message);
        EXPECT_EQ(form.file, image);
        // The window remembers which child was given the focus even when it is not the active
        // window, so this check does not depend on the desktop.
        EXPECT_EQ(form.window.focusWidget(), c.meant);
    }

    // Officer 851 named, 850 still without: picking the named one goes through.
    setField(form.rec(2), familyName, gameText(QStringLiteral("张")));
    // The roster has to learn the new name of 851; the same choice that was refused above is then
    // stored.
    form.load();
    form.select(kOfficer);
    form.ComboBox24->setCurrentIndex(851);
    EXPECT_EQ(commit(), QString());
    EXPECT_EQ(readU16(rec(), father), 851);
}

// Characters are checked over the whole typed text, before the cut. In "张飞邬" the first two fill
// the four bytes and 邬 would fall away, yet the commit is refused. Mere length is no reason to
// refuse: "abcdef" is simply cut.
TEST_F(CommitFixture, CharactersThatCannotBeStoredAreRefused)
{
    struct Case
    {
        const char* tag;
        QLineEdit* FormControls::*box; // nullptr: the memo
        QString typed;
        QString label;
        // What the message must show: the offending characters themselves, or a code such as
        // U+0000 for one that cannot be seen.
        QString named;
    };
    const Case cases[] = {
        {"no game code", &FormControls::Edit15, QStringLiteral("邬"), QStringLiteral("姓"),
         QStringLiteral("邬")},
        {"not in GBK", &FormControls::Edit16, QStringLiteral("张😀"), QStringLiteral("名"),
         QStringLiteral("😀")},
        {"GBK's lone euro sign", &FormControls::Edit17, QStringLiteral("€"), QStringLiteral("字"),
         QStringLiteral("€")},
        {"in the biography", nullptr, QStringLiteral("关羽\n邬鄂"), QStringLiteral("列传"),
         QStringLiteral("邬鄂")},
        {"beyond the cut as well", &FormControls::Edit15, QStringLiteral("张飞邬"),
         QStringLiteral("姓"), QStringLiteral("邬")},
        {"a pasted zero character", &FormControls::Edit16,
         QStringLiteral("a") + QChar(u'\0') + QStringLiteral("张"), QStringLiteral("名"),
         QStringLiteral("U+0000")},
    };
    for (const Case& c : cases) {
        form.select(kOfficer);
        const OfficerFile image = form.file;
        form.Edit10->setText(QStringLiteral("99"));
        if (c.box) {
            (form.*c.box)->setText(c.typed);
        } else {
            form.Memo1->setPlainText(c.typed);
        }
        const QString message = commit();
        EXPECT_TRUE(message.contains(c.label) && message.contains(c.named))
            << c.tag << ": " << message.toStdString();
        EXPECT_EQ(form.file, image) << c.tag;
    }
}

TEST_F(CommitFixture, IncompleteTablesCommitOnlyUntouchedText)
{
    const QByteArray family = gameText(QStringLiteral("张"));
    setField(rec(), familyName, family);
    QTemporaryDir empty;
    // Loading from an empty directory throws and leaves the tables incomplete, which is the state
    // under test.
    EXPECT_ANY_THROW(form.tables.loadCodeTables(empty.path()));
    ASSERT_FALSE(form.tables.complete());
    form.select(kOfficer);

    form.Edit10->setText(QStringLiteral("60"));
    ASSERT_EQ(commit(), QString());
    EXPECT_EQ(readU8(rec(), leadership), 60);
    // The untouched name needs no conversion, so its bytes pass through even without tables.
    EXPECT_EQ(bytesOfField(rec(), familyName), padded(family, 4));

    const OfficerFile image = form.file;
    // Plain letters are refused as well: any edited text needs complete tables, whatever
    // characters it holds.
    form.Edit16->setText(QStringLiteral("ab"));
    EXPECT_TRUE(commit().contains(QStringLiteral("名")));
    EXPECT_EQ(form.file, image);
}

// The officer comes from the number shown in the row, not from the row's position. After the
// descending sort the top row is 999, slot 150; going by position would write into slot 1.
TEST_F(CommitFixture, TheRowsCaptionNamesTheOfficerAfterSorting)
{
    form.ListView1->sortItems(NumberColumn, Qt::DescendingOrder);
    QTreeWidgetItem* first = form.ListView1->topLevelItem(0);
    ASSERT_EQ(first->text(NumberColumn), QStringLiteral("999"));
    form.ListView1->setCurrentItem(first);
    form.show();
    const OfficerFile image = form.file;

    form.Edit15->setText(QStringLiteral("吕布"));
    form.Edit10->setText(QStringLiteral("77"));
    ASSERT_EQ(commit(), QString());
    EXPECT_EQ(readU8(form.rec(150), leadership), 77);
    EXPECT_EQ(bytesOfField(form.rec(150), familyName), gameText(QStringLiteral("吕布")));
    EXPECT_EQ(form.roster.name(999), QStringLiteral("吕布"));
    // Uses the item fetched before the commit, so the commit has to update the row in place;
    // rebuilding the list would leave this pointer dangling.
    EXPECT_EQ(first->text(NameColumn), QStringLiteral("吕布  "));
    EXPECT_EQ(first->text(LeadershipColumn), QStringLiteral("77"));
    // Goes through the other 149 records, since a store into the wrong slot would not show in slot
    // 150.
    for (int slot = 1; slot < 150; ++slot) {
        ASSERT_TRUE(std::equal(image.record(slot).begin(), image.record(slot).end(),
                               form.file.record(slot).begin()))
            << slot;
    }
}

// When a show fails, the boxes can mix two officers: 850 was shown whole, then 852 only in part. A
// commit now would write values of 850 into the record of 852, so it is refused until a show runs
// to its end.
TEST_F(CommitFixture, AShowThatStoppedPartWayIsNotCommittedUntilAWholeOne)
{
    form.select(kFirstOfficerNumber);
    form.ListView1->setCurrentItem(row());
    // Not a portrait that cannot be read, which the show goes past, but any other failure.
    const auto failing = [](int) { throw std::runtime_error("the picture box is gone"); };
    EXPECT_THROW(form.show(failing), std::runtime_error);
    const OfficerFile image = form.file;

    EXPECT_EQ(commit(), QStringLiteral("武将资料未能完整显示，不能确认。请在列表中重新选择武将。"));
    EXPECT_EQ(form.file, image) << "the form holds part of officer 850";
    EXPECT_EQ(form.window.focusWidget(), form.ListView1) << "where a whole show begins";

    // The same row is shown again, this time without the failing picture step, and that alone
    // lifts the refusal.
    form.show();
    form.Edit10->setText(QStringLiteral("66"));
    EXPECT_EQ(commit(), QString());
    EXPECT_EQ(readU8(rec(), leadership), 66);
}

TEST_F(CommitFixture, NoSelectedRowCommitsNothing)
{
    // Clearing the selection leaves the current item in place, so the commit has to go by the
    // selection.
    form.ListView1->clearSelection();
    const OfficerFile image = form.file;
    // 300 is out of range and would be refused if the boxes were read; the empty result shows that
    // the commit returned before that.
    form.Edit10->setText(QStringLiteral("300"));
    EXPECT_EQ(commit(), QString());
    EXPECT_EQ(form.file, image);
}

// Show then commit without touching anything: only commitMarker and the documented
// normalisations may change, whatever the record holds.
TEST(CommitRoundTrip, AnUntouchedFormChangesOnlyTheNormalisedBytes)
{
    EditorForm form;
    // The fixed seed makes a failing slot fail again on the next run, and the standard defines
    // this generator's output exactly.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1, so n must be positive. The remainder is taken unsigned, as a signed one
    // could turn negative and index outside the arrays below.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // A view onto the file's bytes, not a copy: the writes below change form.file directly.
        OfficerRecord rec = form.rec(slot);
        for (std::uint8_t& b : rec) {
            b = std::uint8_t(rng());
        }
        // Many values inside the lists, so both sides of every rule are walked.
        for (const Field& f : allFields) {
            if (f.kind == Kind::U8 && pick(2) == 0) {
                // Braces evaluate from left to right, so the random numbers are drawn in a fixed
                // order. 100 is the index of the skill "无", which a commit turns into 255.
                const int choices[] = {pick(4), pick(16), 100, 255};
                writeU8(rec, f, std::uint8_t(choices[pick(4)]));
            } else if (f.kind == Kind::Officer) {
                for (int e = 0; e < f.size / 2; ++e) {
                    // 1000 is the index of "无" and gets normalised to 0xFFFF; pick(1002) reaches
                    // 1001, just past the list, and pick(65536) covers the whole two-byte range.
                    const int choices[] = {pick(1002), 0xFFFF, 1000, pick(65536)};
                    writeU16(rec, relationEntry(f, e), std::uint16_t(choices[pick(4)]));
                }
            } else if (f.kind == Kind::Text && pick(2) == 0) {
                // Known characters with zeros between, as well as raw bytes.
                QByteArray text;
                // Pieces of one or two bytes are added until the field is full. The last can
                // overshoot by one byte, so the cut below may leave half a character or a lone CR
                // at the end.
                while (text.size() < f.size) {
                    const int what = pick(4);
                    text +=
                        what == 0
                            ? gameText(QString(
                                  test::kKnownCharacters[pick(int(test::kKnownCharacters.size()))]))
                        : what == 1 ? QByteArray(1, '\0')
                        : what == 2 ? QByteArray("\r\n")
                                    : QByteArray(1, char('a' + pick(26)));
                }
                setField(rec, f, text.left(f.size));
            }
        }
    }
    // Names and references were written directly, so the roster, the lists and the rows are built
    // only now.
    form.load();
    const OfficerFile before = form.file;

    for (int slot = 1; slot <= kSlotCount; ++slot) {
        form.select(officerOfSlot(slot));
        // Called directly, not through a helper that catches: a StoreError ends the test, since
        // untouched values must be accepted however odd they are.
        form.commit();
        const ConstOfficerRecord was = before.record(slot);
        // Built from the file as it was before any commit, so the expectation never rests on what
        // a commit wrote.
        OfficerFile expected = before;
        OfficerRecord want = expected.record(slot);
        writeU8(want, commitMarker, 8);
        if (readU8(was, skill) == 100) {
            writeU8(want, skill, 255);
        }
        // Only the five checkbox bits are kept, for example 0x0F becomes 0x08.
        writeU8(want, debateSkills, readU8(was, debateSkills) & 0xF8);
        for (const Field& f : allFields) {
            if (f.kind != Kind::Officer) {
                continue;
            }
            // One Officer field can hold several two-byte entries, and each is normalised on its
            // own; entries other than 1000 must stay as they are, even when they name no listed
            // officer.
            for (int e = 0; e < f.size / 2; ++e) {
                if (readU16(was, relationEntry(f, e)) == 1000) {
                    writeU16(want, relationEntry(f, e), 0xFFFF);
                }
            }
        }
        const ConstOfficerRecord got = form.file.record(slot);
        // Finds the first differing byte, or the end when the records match. The message below
        // reads *differ, which is valid because the streamed part runs only after a failed check.
        const auto differ = std::mismatch(got.begin(), got.end(), want.begin()).first;
        EXPECT_TRUE(differ == got.end())
            << "slot " << slot << ", byte " << (differ - got.begin()) << ": " << int(*differ)
            << " instead of " << int(want[std::size_t(differ - got.begin())]);
    }
}
