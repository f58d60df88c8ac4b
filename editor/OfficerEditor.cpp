/*
 * Moves one officer's record between the file in memory and the form's controls. Two tables of
 * bindings drive it: show() walks kShowTable to fill the controls, commit() walks kStoreTable to
 * turn them back into bytes, and the rule of each binding picks the conversion. For names and the
 * biography show() also remembers the text and the bytes behind it in shown_, which commit()
 * consults so that unedited text keeps its exact bytes. A commit should therefore follow a show of
 * the same record. commitSelected() then renews the list row and the roster and shows the record
 * again.
 */
#include "editor/OfficerEditor.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringView>
#include <QTreeWidget>

#include "editor/ChoiceBoxes.h"
#include "editor/FormError.h"
#include "editor/GameText.h"
#include "editor/NumberText.h"
#include "editor/OfficerList.h"
#include "officerfile/OfficerNames.h"

namespace veltrane {

namespace {

using FC = FormControls;

// How a field's value meets its control.
enum class Rule : std::uint8_t {
    Marker,     // commitMarker: never shown, 8 on every commit
    Portrait,   // currentPortrait
    Number,     // an edit box holding the field's unsigned value in decimal
    Index,      // a choice box: the selected index
    Skill,      // as Index, the last item "无" standing for 255
    Aptitude,   // S, A, B, C: 3 - index
    Officer,    // the roster: the officer number, the last item "无" standing for 0xFFFF
    Name,       // a name field in the game's code
    Biography,  // the memo
    DebateBit,  // one check box, one bit (showing)
    DebateBits, // all five check boxes into the whole byte (storing)
};

// One row of the tables: a record field, its rule and the control it meets. The controls are
// pointers to members of FormControls, so the tables are compile-time constants that work with
// whichever form the editor was given. At most one of the four pointers is set, and show() and
// commit() follow the one their rule needs without testing it for null.
struct Binding
{
    Rule rule;
    Field field;
    QLineEdit* FC::*edit = nullptr;
    QComboBox* FC::*choice = nullptr;
    QCheckBox* FC::*check = nullptr;
    QPlainTextEdit* FC::*memo = nullptr;
    std::uint8_t mask = 0;
    QStringView label = {}; // the control's label, named by the commit's messages
};

constexpr Binding marker()
{
    return {.rule = Rule::Marker, .field = commitMarker};
}
// Has no control: show() passes the number to the portrait callback, and commit() gets it back as
// a parameter.
constexpr Binding portraitNumber()
{
    return {.rule = Rule::Portrait, .field = portrait};
}
// The label stays empty in kShowTable because only commit() raises messages. It is a view, so it
// must point at text that outlives the table, as a literal does.
constexpr Binding number(QLineEdit* FC::*edit, Field field, QStringView label = {})
{
    return {.rule = Rule::Number, .field = field, .edit = edit, .label = label};
}
// The rule must be Index, Skill, Aptitude or Officer; under another rule the choice pointer would
// never be followed.
constexpr Binding choice(Rule rule, QComboBox* FC::*box, Field field)
{
    return {.rule = rule, .field = field, .choice = box};
}
constexpr Binding index(QComboBox* FC::*box, Field field)
{
    return choice(Rule::Index, box, field);
}
constexpr Binding aptitude(QComboBox* FC::*box, Field field)
{
    return choice(Rule::Aptitude, box, field);
}
constexpr Binding officer(QComboBox* FC::*box, Field field)
{
    return choice(Rule::Officer, box, field);
}
constexpr Binding name(QLineEdit* FC::*edit, Field field, QStringView label = {})
{
    return {.rule = Rule::Name, .field = field, .edit = edit, .label = label};
}
constexpr Binding biographyText(QStringView label = {})
{
    return {.rule = Rule::Biography, .field = biography, .memo = &FC::Memo1, .label = label};
}
// The five debate bindings share one byte, and each looks at it through its own mask.
constexpr Binding debateBit(QCheckBox* FC::*box, std::uint8_t mask)
{
    return {.rule = Rule::DebateBit, .field = debateSkills, .check = box, .mask = mask};
}
// Names no box, since commit() takes all five from kDebateBoxes and writes the byte once.
constexpr Binding debateBits()
{
    return {.rule = Rule::DebateBits, .field = debateSkills};
}
constexpr Field liked(int entry)
{
    return relationEntry(likedOfficers, entry);
}
constexpr Field disliked(int entry)
{
    return relationEntry(dislikedOfficers, entry);
}

// CheckBox1 ("大喝") holds the lowest skill bit, CheckBox5 ("逆上") the highest.
constexpr QCheckBox* FC::*kDebateBoxes[] = {&FC::CheckBox1, &FC::CheckBox2, &FC::CheckBox3,
                                            &FC::CheckBox4, &FC::CheckBox5};
// commit() uses one index for both arrays, so a box without a mask would read past the end.
static_assert(std::size(kDebateBoxes) == debateSkillMasks.size());

// clang-format off
constexpr Binding kShowTable[] = {
    index(&FC::ComboBox1, sex),
    portraitNumber(),
    number(&FC::Edit1, generation),
    number(&FC::Edit2, hat),
    number(&FC::Edit3, face),
    number(&FC::Edit4, coat),
    number(&FC::Edit5, cloak),
    number(&FC::Edit6, bracer),
    number(&FC::Edit7, boots),
    number(&FC::Edit8, quiver),
    number(&FC::Edit9, look8),
    number(&FC::Edit21, weaponLeft),
    number(&FC::Edit22, weaponRight),
    number(&FC::Edit23, horse),
    number(&FC::Edit10, leadership),
    number(&FC::Edit11, war),
    number(&FC::Edit12, intelligence),
    number(&FC::Edit13, politics),
    number(&FC::Edit14, charm),
    choice(Rule::Skill, &FC::ComboBox2, skill),
    index(&FC::ComboBox3, leadershipGrowth),
    index(&FC::ComboBox4, warGrowth),
    index(&FC::ComboBox5, intelligenceGrowth),
    index(&FC::ComboBox6, politicsGrowth),
    index(&FC::ComboBox7, charmGrowth),
    aptitude(&FC::ComboBox13, spearAptitude),
    aptitude(&FC::ComboBox14, halberdAptitude),
    aptitude(&FC::ComboBox15, crossbowAptitude),
    aptitude(&FC::ComboBox16, cavalryAptitude),
    aptitude(&FC::ComboBox17, siegeAptitude),
    aptitude(&FC::ComboBox18, navyAptitude),
    name(&FC::Edit15, familyName),
    name(&FC::Edit16, givenName),
    name(&FC::Edit17, styleName),
    number(&FC::Edit18, birthYear),
    number(&FC::Edit19, debutYear),
    number(&FC::Edit20, deathYear),
    biographyText(),
    index(&FC::ComboBox8, debateTopic),
    index(&FC::ComboBox9, righteousness),
    index(&FC::ComboBox10, ambition),
    index(&FC::ComboBox11, recruitPreference),
    index(&FC::ComboBox19, personality),
    index(&FC::ComboBox20, voice),
    index(&FC::ComboBox21, tone),
    index(&FC::ComboBox22, hanAttitude),
    index(&FC::ComboBox12, strategy),
    index(&FC::ComboBox23, homeAttachment),
    debateBit(&FC::CheckBox5, 0x80),
    debateBit(&FC::CheckBox4, 0x40),
    debateBit(&FC::CheckBox3, 0x20),
    debateBit(&FC::CheckBox2, 0x10),
    debateBit(&FC::CheckBox1, 0x08),
    officer(&FC::ComboBox24, father),
    officer(&FC::ComboBox25, mother),
    officer(&FC::ComboBox26, spouse),
    number(&FC::Edit25, bloodline),
    officer(&FC::ComboBox28, compatibleOfficer),
    officer(&FC::ComboBox29, swornSibling1),
    officer(&FC::ComboBox30, swornSibling2),
    officer(&FC::ComboBox31, liked(0)),
    officer(&FC::ComboBox32, liked(1)),
    officer(&FC::ComboBox33, liked(2)),
    officer(&FC::ComboBox34, liked(3)),
    officer(&FC::ComboBox35, liked(4)),
    officer(&FC::ComboBox36, disliked(0)),
    officer(&FC::ComboBox37, disliked(1)),
    officer(&FC::ComboBox38, disliked(2)),
    officer(&FC::ComboBox39, disliked(3)),
    officer(&FC::ComboBox40, disliked(4)),
    number(&FC::Edit24, compatibility),
};

// Covers the same fields as kShowTable, plus the marker, with one row for the whole debate byte in
// place of five. A new field needs a row in both tables: missing here, its edits would be lost;
// missing there, its control would keep the previous officer's value and store it into this one.
// The order decides which of several bad boxes is reported, since the first one ends the commit.
constexpr Binding kStoreTable[] = {
    marker(),
    index(&FC::ComboBox1, sex),
    portraitNumber(),
    number(&FC::Edit1, generation, u"世代"),
    number(&FC::Edit2, hat, u"帽子"),
    number(&FC::Edit3, face, u"脸部"),
    number(&FC::Edit4, coat, u"上衣"),
    number(&FC::Edit5, cloak, u"披风"),
    number(&FC::Edit6, bracer, u"护腕"),
    number(&FC::Edit7, boots, u"鞋裤"),
    number(&FC::Edit8, quiver, u"箭袋"),
    number(&FC::Edit9, look8, u"形象8"),
    number(&FC::Edit21, weaponLeft, u"武器（左）"),
    number(&FC::Edit22, weaponRight, u"武器（右）"),
    number(&FC::Edit23, horse, u"马"),
    number(&FC::Edit10, leadership, u"统率"),
    number(&FC::Edit11, war, u"武力"),
    number(&FC::Edit12, intelligence, u"智力"),
    number(&FC::Edit13, politics, u"政治"),
    number(&FC::Edit14, charm, u"魅力"),
    choice(Rule::Skill, &FC::ComboBox2, skill),
    index(&FC::ComboBox3, leadershipGrowth),
    index(&FC::ComboBox4, warGrowth),
    index(&FC::ComboBox5, intelligenceGrowth),
    index(&FC::ComboBox6, politicsGrowth),
    index(&FC::ComboBox7, charmGrowth),
    aptitude(&FC::ComboBox13, spearAptitude),
    aptitude(&FC::ComboBox14, halberdAptitude),
    aptitude(&FC::ComboBox15, crossbowAptitude),
    aptitude(&FC::ComboBox16, cavalryAptitude),
    aptitude(&FC::ComboBox17, siegeAptitude),
    aptitude(&FC::ComboBox18, navyAptitude),
    name(&FC::Edit15, familyName, u"姓"),
    name(&FC::Edit16, givenName, u"名"),
    name(&FC::Edit17, styleName, u"字"),
    number(&FC::Edit18, birthYear, u"出生年"),
    number(&FC::Edit19, debutYear, u"登场年"),
    number(&FC::Edit20, deathYear, u"死亡年"),
    biographyText(u"列传"),
    index(&FC::ComboBox8, debateTopic),
    index(&FC::ComboBox9, righteousness),
    index(&FC::ComboBox10, ambition),
    index(&FC::ComboBox11, recruitPreference),
    index(&FC::ComboBox19, personality),
    index(&FC::ComboBox20, voice),
    index(&FC::ComboBox21, tone),
    index(&FC::ComboBox22, hanAttitude),
    index(&FC::ComboBox12, strategy),
    index(&FC::ComboBox23, homeAttachment),
    debateBits(),
    officer(&FC::ComboBox24, father),
    officer(&FC::ComboBox25, mother),
    officer(&FC::ComboBox26, spouse),
    number(&FC::Edit25, bloodline, u"血缘"),
    officer(&FC::ComboBox28, compatibleOfficer),
    officer(&FC::ComboBox29, swornSibling1),
    officer(&FC::ComboBox30, swornSibling2),
    officer(&FC::ComboBox31, liked(0)),
    officer(&FC::ComboBox32, liked(1)),
    officer(&FC::ComboBox33, liked(2)),
    officer(&FC::ComboBox34, liked(3)),
    officer(&FC::ComboBox35, liked(4)),
    officer(&FC::ComboBox36, disliked(0)),
    officer(&FC::ComboBox37, disliked(1)),
    officer(&FC::ComboBox38, disliked(2)),
    officer(&FC::ComboBox39, disliked(3)),
    officer(&FC::ComboBox40, disliked(4)),
    number(&FC::Edit24, compatibility, u"相性"),
};
// clang-format on

constexpr int kSkillNone = 100;   // the skill list's "无"
// The position of the item right after officers 0 to 999; the roster list must keep it there.
constexpr int kRosterNone = 1000; // the roster's "无"
constexpr std::uint8_t kNoSkill = 255;
// One step below C: 3 - 4 is -1, so a record holding it shows an empty box.
constexpr std::uint8_t kNoAptitude = 4;
constexpr std::uint8_t kCommitted = 8;

int storedValue(ConstOfficerRecord rec, const Field& f)
{
    // Both reads are unsigned and fit an int, so 0xFFFF arrives as 65535 and never as -1.
    return f.size == 2 ? readU16(rec, f) : readU8(rec, f);
}

// The item a stored value selects, or -1 when it lies outside the box's list.
int itemOf(const Binding& b, const QComboBox* box, ConstOfficerRecord rec)
{
    // Skill 255 gives item 100, aptitude 3 gives item 0 (S), and officer 0xFFFF gives item 1000.
    const int value = storedValue(rec, b.field);
    int item = value;
    switch (b.rule) {
    case Rule::Skill:
        item = value == kNoSkill ? kSkillNone : value;
        break;
    case Rule::Aptitude:
        item = 3 - value;
        break;
    case Rule::Officer:
        item = value == kNoOfficer ? kRosterNone : value;
        break;
    default:
        break;
    }
    // The limit is the number of items in the box now, so the lists must be filled before show()
    // runs; against an empty list every value would come out as -1. commit() relies on the same
    // answer to tell a box the user cleared from one that could not show its value.
    return item >= 0 && item < box->count() ? item : -1;
}

// The value a choice box stores for its selected item; `item` is 0 or more.
int valueOf(Rule rule, int item)
{
    // Turns an item back by the same arithmetic as itemOf: aptitude item 0 (S) gives 3, and item 3
    // (C) gives 0.
    switch (rule) {
    case Rule::Skill:
        return item == kSkillNone ? kNoSkill : item;
    case Rule::Aptitude:
        return 3 - item;
    case Rule::Officer:
        return item == kRosterNone ? kNoOfficer : item;
    default:
        return item & 0xFF;
    }
}

// What an empty box stores when its stored value was one of its items (the user cleared it).
int valueOfNothing(Rule rule)
{
    // The results are values that itemOf maps to "无" or to no item: a cleared officer box shows
    // "无" at the next show, a cleared aptitude box stays empty.
    switch (rule) {
    case Rule::Aptitude:
        return kNoAptitude;
    case Rule::Officer:
        return kNoOfficer;
    default:
        return kNoSkill; // also the index rule's 255
    }
}

// The casts keep only the low bits, so the caller must have checked the range.
void write(OfficerRecord rec, const Field& f, int value)
{
    if (f.size == 2) {
        writeU16(rec, f, static_cast<std::uint16_t>(value));
    } else {
        writeU8(rec, f, static_cast<std::uint8_t>(value));
    }
}

// Throws for text that is no integer and for a value the field cannot hold, so what it returns can
// go straight to write().
int parseNumber(const QLineEdit* box, const Binding& b)
{
    const QString text = box->text();
    const std::optional<std::int32_t> value = parseInteger(text);
    if (!value) {
        throw FormError(QStringLiteral("'%1' is not a valid integer value.").arg(text));
    }
    // The limit follows the field's width. Without it, 300 typed for a one-byte field would be
    // stored as 44.
    const int max = b.field.size == 2 ? 0xFFFF : 0xFF;
    if (*value < 0 || *value > max) {
        throw FormError(QStringLiteral("“%1”须在 0 到 %2 之间，%3 超出了范围。")
                            .arg(b.label)
                            .arg(max)
                            .arg(*value));
    }
    return *value;
}

// The QByteArray owns a copy of the bytes, so what remember() keeps does not follow later changes
// to the record.
QByteArray fieldBytes(ConstOfficerRecord rec, const Field& f)
{
    const auto bytes = bytesOf(rec, f);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// `bytes` must be exactly as long as the field: the copy takes its length from `bytes`, and a
// longer one would run into the next field.
void writeBytes(OfficerRecord rec, const Field& f, const QByteArray& bytes)
{
    const auto target = bytesOf(rec, f);
    Q_ASSERT(bytes.size() == qsizetype(target.size()));
    std::copy(bytes.begin(), bytes.end(), target.begin());
}

} // namespace

OfficerEditor::OfficerEditor(FormControls& form, const CodeTables& tables, OfficerRoster& roster)
    : form_(form), tables_(tables), roster_(roster)
{
}

// With no officer selected the controls keep what they hold.
void OfficerEditor::showSelected(const OfficerFile& file, const PortraitStep& portraitStep)
{
    if (const std::optional<int> slot = selectedSlot(form_.ListView1)) {
        show(file.record(*slot), portraitStep);
    }
}

// Returns false, with nothing changed, when no officer is selected. A FormError from a refused box
// passes through to the caller.
bool OfficerEditor::commitSelected(OfficerFile& file, int currentPortrait,
                                   const PortraitStep& portraitStep)
{
    // The row's caption names the officer, whatever position sorting gave the row.
    const std::optional<int> slot = selectedSlot(form_.ListView1);
    if (!slot) {
        return false;
    }
    const OfficerRecord rec = file.record(*slot);
    // Must come first: if it throws, the record, the row and the roster stay as they were, and the
    // boxes still hold the typed text for the user to correct.
    commit(rec, currentPortrait);
    refreshOfficer(roster_, form_.ListView1->selectedItems().front(), rec, *slot, tables_);
    // Shown again, so what the record now holds (a name cut to four bytes) is what the user sees.
    show(rec, portraitStep);
    return true;
}

// Fills every control from the record and renews the remembered texts. It only reads the record,
// and values a box cannot display do not stop it.
void OfficerEditor::show(ConstOfficerRecord rec, const PortraitStep& portraitStep)
{
    for (const Binding& b : kShowTable) {
        switch (b.rule) {
        case Rule::Portrait:
            // The callback receives the stored number; the portrait itself is kept by the caller,
            // who hands the current one to commit().
            portraitStep(readU16(rec, b.field));
            break;
        case Rule::Number:
            (form_.*b.edit)->setText(QString::number(storedValue(rec, b.field)));
            break;
        case Rule::Index:
        case Rule::Skill:
        case Rule::Aptitude:
        case Rule::Officer: {
            QComboBox* box = form_.*b.choice;
            // An index of -1 leaves nothing selected, which is how a value outside the list
            // appears.
            box->setCurrentIndex(itemOf(b, box, rec));
            // A narrow box shows a name from its first character, which tells names apart.
            box->lineEdit()->setCursorPosition(0);
            break;
        }
        case Rule::Name: {
            QLineEdit* box = form_.*b.edit;
            box->setText(showName(bytesOf(rec, b.field), tables_));
            // Remembers the box's text and not showName's result: a QLineEdit can shorten a text
            // to its maxLength, and commit() will compare with what the box gives.
            remember(rec, b.field, box->text());
            break;
        }
        case Rule::Biography: {
            QPlainTextEdit* memo = form_.*b.memo;
            memo->setPlainText(showBiography(bytesOf(rec, b.field), tables_));
            // What the memo made of the text, so an untouched memo compares equal.
            remember(rec, b.field, memo->toPlainText());
            break;
        }
        // A stored 0x88 ticks CheckBox5 (0x80) and CheckBox1 (0x08) and clears the other three.
        case Rule::DebateBit:
            (form_.*b.check)->setChecked((readU8(rec, b.field) & b.mask) != 0);
            break;
        // These rules occur only in kStoreTable. With no default label, a compiler that checks
        // switches can point out a new rule that is not handled here.
        case Rule::Marker:
        case Rule::DebateBits:
            break;
        }
    }
}

// Converts the whole form or nothing: any refused box throws out of the loop before the record is
// written.
void OfficerEditor::commit(OfficerRecord rec, int currentPortrait) const
{
    // Every store goes to a copy first, so a refused box leaves the record as it was.
    std::array<std::uint8_t, kRecordSize> copy;
    std::copy(rec.begin(), rec.end(), copy.begin());
    const OfficerRecord work(copy);
    // Still views the original bytes while `work` changes, so the comparisons below see the record
    // as it was before this commit.
    const ConstOfficerRecord before(rec);

    for (const Binding& b : kStoreTable) {
        switch (b.rule) {
        case Rule::Marker:
            writeU8(work, b.field, kCommitted);
            break;
        case Rule::Portrait:
            // The cast keeps the low 16 bits unchecked, so the caller must pass a number from 0 to
            // 65535.
            writeU16(work, b.field, static_cast<std::uint16_t>(currentPortrait));
            break;
        case Rule::Number:
            write(work, b.field, parseNumber(form_.*b.edit, b));
            break;
        case Rule::Index:
        case Rule::Skill:
        case Rule::Aptitude:
        case Rule::Officer: {
            const QComboBox* box = form_.*b.choice;
            const int item = box->currentIndex();
            // Take an aptitude of 2, shown as item 1 (A). Choosing S stores 3, and clearing the
            // box stores 4. A stored 7 gives item -4, shows as empty and is still 7 after the
            // commit.
            if (item >= 0) {
                write(work, b.field, valueOf(b.rule, item));
            } else if (itemOf(b, box, before) >= 0) {
                write(work, b.field, valueOfNothing(b.rule));
            }
            // else: empty because the stored value lies outside the list; it stays.
            break;
        }
        case Rule::Name: {
            const QString text = (form_.*b.edit)->text();
            // Converting an unedited name could change it: showName skips a zero byte inside the
            // field, while storeName puts its zeros at the end. Skipping it also means that a name
            // nobody touched cannot be refused.
            if (!untouched(before, b.field, text)) {
                writeBytes(work, b.field, storeName(text, b.label, b.field.size, tables_));
            }
            break;
        }
        case Rule::Biography: {
            const QString text = (form_.*b.memo)->toPlainText();
            // The same holds here: showBiography drops zero bytes and storeBiography pads or cuts,
            // so only an edited text is converted.
            if (!untouched(before, b.field, text)) {
                writeBytes(work, b.field, storeBiography(text, b.label, b.field.size, tables_));
            }
            break;
        }
        case Rule::DebateBits: {
            std::uint8_t bits = 0; // bits 0..2 carry no skill and are cleared
            // Builds the byte from nothing, not from the stored one: 0x8B with its boxes left
            // alone becomes 0x88.
            for (std::size_t i = 0; i < std::size(kDebateBoxes); ++i) {
                if ((form_.*kDebateBoxes[i])->isChecked()) {
                    bits |= debateSkillMasks[i];
                }
            }
            writeU8(work, b.field, bits);
            break;
        }
        // Occurs only in kShowTable; the DebateBits row stores all five.
        case Rule::DebateBit:
            break;
        }
    }
    // Reached only when every box was accepted, so the record changes in one go.
    std::copy(copy.begin(), copy.end(), rec.begin());
}

// True only if the text is the one shown and the record still holds the bytes it was shown from.
// The text alone would not do: two officers can show the same name from different bytes, and the
// file may have been loaded again since. A field that was never shown counts as edited and is
// converted.
bool OfficerEditor::untouched(ConstOfficerRecord rec, const Field& field, const QString& text) const
{
    for (const ShownText& s : shown_) {
        if (s.offset == field.offset) {
            return s.text == text && s.stored == fieldBytes(rec, field);
        }
    }
    return false;
}

// Keeps one entry per field, found by its offset in the record, and overwrites it at each show.
// Only the officer shown last is remembered, and shown_ does not grow with the number of officers
// viewed.
void OfficerEditor::remember(ConstOfficerRecord rec, const Field& field, const QString& text)
{
    for (ShownText& s : shown_) {
        if (s.offset == field.offset) {
            s.stored = fieldBytes(rec, field);
            s.text = text;
            return;
        }
    }
    shown_.push_back({field.offset, fieldBytes(rec, field), text});
}

// Brings the roster and the list row in line with a record that has just changed. It takes the
// names from the record's bytes and not from the boxes, so it must run after the commit.
void refreshOfficer(OfficerRoster& roster, QTreeWidgetItem* row, ConstOfficerRecord rec, int slot,
                    const CodeTables& tables)
{
    // Read as a load reads them, so the list and the roster say the same before and after a
    // reload; an untouched name may keep a zero byte inside, which the game ends the name at.
    const OfficerNames names = officerNames(rec, slot, tables, NameBytes::UpToFirstZero);
    // The roster goes by officer number, not by slot, hence the conversion.
    roster.rename(officerOfSlot(slot), names.display);
    // `row` may be null, in which case only the roster is renamed.
    if (row) {
        setOfficerRow(row, rec, names);
    }
}

} // namespace veltrane
