// Showing an officer: every control filled from its field, names and the biography converted,
// values outside a list leaving their box empty, and "取消" bringing the record back.
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "support/EditorForm.h"

using namespace veltrane;
using veltrane::test::EditorForm;
using veltrane::test::gameText;
using veltrane::test::setField;

namespace {

// Checks how a stored record becomes the content of the form. The tests write raw bytes or numbers
// into one record of the form's file, show that officer, and compare the controls with the
// expected text, index or check marks. Because the record is written in place, showing the officer
// again is enough to refill the controls from new bytes; the name test also loads the form again,
// since it looks at the list and the roster too. The later tests cover a portrait that fails to
// draw, a cancel after edits, and a form with no selection.
constexpr int kSlot = 3;
// Officer numbers start at 850 for slot 1, so slot 3 is 850 + 2 = 852. The two constants must
// change together, as records are written by slot but shown by number.
constexpr int kOfficer = 852;

// Taking a list of ints lets a test place a zero byte anywhere and write values above 0x7F without
// a cast. A plain string literal would end at its first zero.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(char(v));
    }
    return out;
}

// SetUp loads the form before the body of each test, so the officer's row exists by the time show
// selects it. rec gives access to the bytes inside form.file, so a write through it is what the
// next show reads.
struct ShowFixture : ::testing::Test
{
    EditorForm form;
    void SetUp() override { form.load(); }
    OfficerRecord rec() { return form.rec(kSlot); }
    void show() { form.select(kOfficer); }
};

} // namespace

// In the edit box zero bytes are dropped before bytes are paired into characters: 88 00 9F 'b'
// still gives 张b. A lead byte with nothing after it is dropped, and a code without a character in
// the tables appears as two spaces.
TEST_F(ShowFixture, NamesSkipZeroBytesWhileTheListStopsAtTheFirst)
{
    struct Case
    {
        const char* tag;
        QByteArray stored;
        QString shown;
    };
    const QByteArray zhang = gameText(QStringLiteral("张"));
    const Case cases[] = {
        {"lead, trail, 0, A", zhang + bytes({0, 'A'}), QStringLiteral("张A")},
        {"four zero bytes", bytes({0, 0, 0, 0}), QString()},
        {"two characters", gameText(QStringLiteral("张飞")), QStringLiteral("张飞")},
        {"a pair split by a zero byte", bytes({0x88, 0, 0x9F, 'b'}), QStringLiteral("张b")},
        {"a code the tables leave blank", bytes({0x89, 0x40, 'c'}), QStringLiteral("  c")},
        {"half a character at the end", bytes({'d', 0x88}), QStringLiteral("d")},
    };
    for (const Case& c : cases) {
        setField(rec(), familyName, c.stored);
        form.load();
        show();
        EXPECT_EQ(form.Edit15->text(), c.shown) << c.tag;
    }

    // The same family name is now read in two ways. The edit box skips the zero and shows 张A,
    // while the list and the roster end the family name at the zero and go on with the given name,
    // giving 张飞. The list then adds two spaces and the style name.
    setField(rec(), familyName, zhang + bytes({0, 'A'}));
    setField(rec(), givenName, gameText(QStringLiteral("飞")));
    setField(rec(), styleName, gameText(QStringLiteral("关")));
    form.load();
    show();
    EXPECT_EQ(form.Edit15->text(), QStringLiteral("张A"));
    EXPECT_EQ(form.Edit16->text(), QStringLiteral("飞"));
    EXPECT_EQ(form.Edit17->text(), QStringLiteral("关"));
    EXPECT_EQ(form.row(kOfficer)->text(NameColumn), QStringLiteral("张飞  关"));
    EXPECT_EQ(form.roster.name(kOfficer), QStringLiteral("张飞"));
}

// With 249 letters in front, 张 occupies positions 250 and 251 and so straddles the middle of the
// 500 bytes; it must still come out as one character. Zero bytes inside the text vanish without
// leaving a gap, and a stored \r\n becomes a single \n.
TEST_F(ShowFixture, BiographyIsConvertedRunByRunInTwoHalves)
{
    struct Case
    {
        const char* tag;
        QByteArray stored;
        QString shown;
        int byteAfterField = 0;
    };
    const Case cases[] = {
        {"500 zero bytes", QByteArray(), QString()},
        {"plain text", QByteArray("Liu Bei"), QStringLiteral("Liu Bei")},
        {"zero bytes between words", QByteArray("ab") + bytes({0, 0, 0}) + "cd",
         QStringLiteral("abcd")},
        {"a character across positions 250 and 251",
         QByteArray(249, 'a') + gameText(QStringLiteral("张")) + "b",
         QString(249, u'a') + QStringLiteral("张b")},
        {"runs beside line breaks", gameText(QStringLiteral("刘备\r\n关羽")),
         QStringLiteral("刘备\n关羽")},
        {"byte 500 never pairs with the byte after the field", QByteArray(499, 'e') + "\x88",
         QString(499, u'e'), 0x9F},
    };
    for (const Case& c : cases) {
        setField(rec(), biography, c.stored);
        // 88 9F is the code of 张, so a conversion reading one byte past the field would show that
        // character after the 499 letters. The byte is written for each case, which also resets it
        // to 0 where the case gives none.
        rec()[biography.offset + biography.size] = std::uint8_t(c.byteAfterField);
        show();
        EXPECT_EQ(form.Memo1->toPlainText(), c.shown) << c.tag;
    }
}

TEST_F(ShowFixture, ChoicesShowTheirItemOrNothing)
{
    // The box is a pointer to member, so one loop can reach different controls of the form. An
    // index of -1 stands for a box with no item selected.
    struct Case
    {
        const char* tag;
        const Field& field;
        QComboBox* FormControls::*box;
        int stored;
        int index;
        QString text;
    };
    // The index is not always the stored number. Aptitudes run backwards, so 3 is item 0 and 0 is
    // item 3. Skill 255 and father 0xFFFF both land on the item 无, as do 100 and 1000. A value
    // just past a list, such as father 1001 or aptitude 4, leaves the box empty.
    const Case cases[] = {
        {"skill 255", skill, &FormControls::ComboBox2, 255, 100, QStringLiteral("无")},
        {"skill 100", skill, &FormControls::ComboBox2, 100, 100, QStringLiteral("无")},
        {"skill 0", skill, &FormControls::ComboBox2, 0, 0, QStringLiteral("飞将")},
        {"skill 150", skill, &FormControls::ComboBox2, 150, -1, QString()},
        {"father 0xFFFF", father, &FormControls::ComboBox24, 0xFFFF, 1000, QStringLiteral("无")},
        {"father 1000", father, &FormControls::ComboBox24, 1000, 1000, QStringLiteral("无")},
        {"father 429", father, &FormControls::ComboBox24, 429, 429, QStringLiteral("张南")},
        {"father 1001", father, &FormControls::ComboBox24, 1001, -1, QString()},
        {"last disliked 0", relationEntry(dislikedOfficers, 4), &FormControls::ComboBox40, 0, 0,
         QStringLiteral("阿会喃")},
        {"aptitude 3", spearAptitude, &FormControls::ComboBox13, 3, 0, QStringLiteral("S")},
        {"aptitude 0", navyAptitude, &FormControls::ComboBox18, 0, 3, QStringLiteral("C")},
        {"aptitude 4", cavalryAptitude, &FormControls::ComboBox16, 4, -1, QString()},
        {"sex 1", sex, &FormControls::ComboBox1, 1, 1, QStringLiteral("女")},
        {"sex 2", sex, &FormControls::ComboBox1, 2, -1, QString()},
        {"voice 7", voice, &FormControls::ComboBox20, 7, 7, QStringLiteral("诸葛亮")},
        {"voice 9", voice, &FormControls::ComboBox20, 9, -1, QString()},
        {"growth 8", charmGrowth, &FormControls::ComboBox7, 8, 8, QStringLiteral("张飞型")},
        {"home attachment 1", homeAttachment, &FormControls::ComboBox23, 1, 1,
         QStringLiteral("临机应变")},
    };
    for (const Case& c : cases) {
        // Text typed into the box beforehand must not outlive the showing.
        (form.*c.box)->setEditText(QStringLiteral("typed"));
        // Relation numbers such as 0xFFFF and 1001 need both bytes of their field; the one-byte
        // write would cut them.
        if (c.field.size == 2) {
            writeU16(rec(), c.field, std::uint16_t(c.stored));
        } else {
            writeU8(rec(), c.field, std::uint8_t(c.stored));
        }
        show();
        EXPECT_EQ((form.*c.box)->currentIndex(), c.index) << c.tag;
        EXPECT_EQ((form.*c.box)->currentText(), c.text) << c.tag;
    }
}

TEST_F(ShowFixture, DebateSkillsAreTheHighFiveBits)
{
    QCheckBox* FormControls::*const boxes[] = {&FormControls::CheckBox1, &FormControls::CheckBox2,
                                               &FormControls::CheckBox3, &FormControls::CheckBox4,
                                               &FormControls::CheckBox5};
    // Bit 3 belongs to CheckBox1 and bit 7 to CheckBox5. 0x90 has bits 4 and 7 set, which checks
    // the second and fifth boxes, while 0x07 has just the low three bits, which no box shows.
    const struct
    {
        int stored;
        const char* checked; // CheckBox1..CheckBox5
    } cases[] = {{0xF8, "xxxxx"}, {0x07, "-----"}, {0x08, "x----"}, {0x90, "-x--x"}};
    for (const auto& c : cases) {
        writeU8(rec(), debateSkills, std::uint8_t(c.stored));
        show();
        QString checked;
        for (auto box : boxes) {
            checked += (form.*box)->isChecked() ? u'x' : u'-';
        }
        EXPECT_EQ(checked, QLatin1String(c.checked)) << c.stored;
    }
}

// 255 and 65535 are the largest values of one and two bytes; read as signed numbers they would
// both appear as -1.
TEST_F(ShowFixture, NumbersAreUnsignedDecimals)
{
    writeU8(rec(), leadership, 255);
    writeU8(rec(), generation, 0);
    writeU8(rec(), horse, 7);
    writeU16(rec(), birthYear, 65535);
    writeU16(rec(), bloodline, 850);
    writeU8(rec(), compatibility, 149);
    show();
    EXPECT_EQ(form.Edit10->text(), QStringLiteral("255"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Edit23->text(), QStringLiteral("7"));
    EXPECT_EQ(form.Edit18->text(), QStringLiteral("65535"));
    EXPECT_EQ(form.Edit25->text(), QStringLiteral("850"));
    EXPECT_EQ(form.Edit24->text(), QStringLiteral("149"));
}

TEST_F(ShowFixture, AnUnreadablePortraitStopsNothingAndAnyOtherFailureStopsThere)
{
    writeU16(rec(), portrait, 1234);
    writeU8(rec(), sex, 1);
    writeU8(rec(), generation, 9);
    // The row is made current directly and form.show is called by hand, because the failing draw
    // function has to be passed as its argument.
    form.ListView1->setCurrentItem(form.row(kOfficer));
    const QString before = form.Edit1->text();

    // A portrait number is an unsigned 16-bit value, so -1 can only mean that the draw function
    // was not called.
    int drawn = -1;
    const auto failingDraw = [&](int n) {
        drawn = n;
        throw std::runtime_error("the picture box is gone");
    };
    // The failure comes in the middle of filling: the sex box already shows its new value, but the
    // generation box keeps its old text. This pins the order in which show works through the
    // controls.
    EXPECT_THROW(form.show(failingDraw), std::runtime_error);
    EXPECT_EQ(drawn, 1234);
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("女"));
    EXPECT_EQ(form.Edit1->text(), before);

    // A portrait the archive cannot give: every control is filled, then the error is told once.
    const auto unreadable = [&](int n) {
        drawn = n;
        throw IoError(QStringLiteral("文件不完整，读取超出了文件末尾"),
                      QStringLiteral("/g/face.fce"));
    };
    drawn = -1;
    EXPECT_THROW(form.show(unreadable), IoError);
    EXPECT_EQ(drawn, 1234);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("9"));
    EXPECT_NO_THROW(form.show(unreadable))
        << "the same record failing the same way again, as the re-show after a commit does";
    // Showing another officer in between ends the run of repeated failures, so the same portrait
    // error is reported once more.
    form.select(kFirstOfficerNumber);
    form.ListView1->setCurrentItem(form.row(kOfficer));
    EXPECT_THROW(form.show(unreadable), IoError)
        << "shown anew after another officer, it is told again";
}

TEST_F(ShowFixture, CancelRestoresEveryControlAndShowingChangesNoByte)
{
    setField(rec(), familyName, gameText(QStringLiteral("赵云")));
    setField(rec(), biography, gameText(QStringLiteral("赵云\r\nZhao")));
    writeU16(rec(), portrait, 77);
    writeU8(rec(), skill, 12);
    writeU8(rec(), debateSkills, 0x28);
    writeU16(rec(), spouse, 0xFFFF);
    // 2000 is no entry of the officer list, so the cancel also has to bring back a box that was
    // empty.
    writeU16(rec(), mother, 2000);
    const OfficerFile image = form.file;
    show();
    const QStringList shown = form.snapshot();
    EXPECT_EQ(form.file, image);

    for (auto edit : test::kEditBoxes) {
        (form.*edit)->setText(QStringLiteral("99"));
    }
    for (auto combo : test::kComboBoxes) {
        (form.*combo)->setCurrentIndex(1);
    }
    for (auto check : test::kCheckBoxes) {
        (form.*check)->setChecked(!(form.*check)->isChecked());
    }
    form.Memo1->setPlainText(QStringLiteral("edited"));
    form.currentPortrait = 5; // as the portrait chooser would
    // Without this check the comparison after the cancel could pass simply because the edits had
    // changed nothing.
    ASSERT_NE(form.snapshot(), shown);

    form.show(); // "取消"
    EXPECT_EQ(form.snapshot(), shown);
    // The chosen portrait is held in a plain member, not in a control, so it is checked apart from
    // the snapshot.
    EXPECT_EQ(form.currentPortrait, 77);
    EXPECT_EQ(form.file, image);
}

TEST_F(ShowFixture, NothingSelectedShowsNothing)
{
    writeU8(rec(), leadership, 42);
    show();
    const QStringList shown = form.snapshot();
    const int draws = form.portraitsShown;
    // In Qt, clearing the selection leaves the current item as it was, so show has to go by the
    // selection. The field then changes from 42 to 43 so that an unwanted refill would be visible
    // in the snapshot.
    form.ListView1->clearSelection();
    writeU8(rec(), leadership, 43);
    form.show();
    EXPECT_EQ(form.snapshot(), shown);
    EXPECT_EQ(form.portraitsShown, draws);
}
