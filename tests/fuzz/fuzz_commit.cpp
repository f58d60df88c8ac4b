// Showing any record in the real editor form and committing it, untouched and then with one box
// typed over with any text. Input: the record (757 bytes), which box to type into, then the
// typed text as picks. Checks: an untouched commit changes only commitMarker and the editor's
// normalisations (debate bits 0..2 cleared, skill 100 as 255, an officer reference of 1000 as
// 0xFFFF); a commit of typed text either is refused with StoreError and changes no byte, or
// changes that box's field alone, which then shows the text as typed, cut at a whole character;
// a number box stores its number when it is an integer that fits the field, and only then; a
// choice box refuses text exactly when it begins none of its items, stores "nothing" when
// emptied over a listed value, and otherwise shows an item that begins with the text.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "FuzzSupport.h"
#include "FuzzText.h"
#include "core/officerfile/StoreError.h"
#include "support/EditorForm.h"

using namespace veltrane;
using namespace veltrane::fuzz;
using veltrane::test::EditorForm;

namespace {

// The form and the application it needs. Torn down only by the replay program, in order and
// before main returns (fontconfig's patterns behind the form's fonts are freed only then); at
// exit Qt's own statics are gone already, so libFuzzer runs leave it alone.
struct World
{
    World(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
    EditorForm form;
    ModelTables model;
    std::vector<QString> storable;
};
World* world = nullptr;

using Record = std::array<std::uint8_t, kRecordSize>;

Record normalised(Record rec)
{
    rec[commitMarker.offset] = 8;
    rec[debateSkills.offset] &= 0xF8;
    if (rec[skill.offset] == 100) {
        rec[skill.offset] = 255;
    }
    std::vector<Field> refs{father,        mother,        spouse,
                            swornSibling1, swornSibling2, compatibleOfficer};
    for (int e = 0; e < kRelationEntries; ++e) {
        refs.push_back(relationEntry(likedOfficers, e));
        refs.push_back(relationEntry(dislikedOfficers, e));
    }
    for (const Field& f : refs) {
        if (rec[f.offset] == (1000 & 0xFF) && rec[f.offset + 1] == (1000 >> 8)) {
            rec[f.offset] = rec[f.offset + 1] = 0xFF;
        }
    }
    return rec;
}

// The number rule: leading spaces, a sign, decimal digits or hexadecimal ones after "$", "x",
// "X", "0x", "0X", nothing after; signed 32 bits.
std::optional<std::int64_t> modelNumber(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (s.mid(i, 2).compare(QStringLiteral("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        base = 16;
        ++i;
    }
    if (i >= s.size()) {
        return std::nullopt;
    }
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        bool ok = false;
        const int d = QString(s[i]).toInt(&ok, base);
        if (!ok || s[i].unicode() > 0x7F) {
            return std::nullopt;
        }
        v = std::min<std::int64_t>(v * base + d, std::int64_t{1} << 40);
    }
    v = negative ? -v : v;
    if (v < INT32_MIN || v > INT32_MAX) {
        return std::nullopt;
    }
    return v;
}

// A beginning of one of the box's items, sometimes nothing, sometimes with letters no item has.
QString choiceText(Input& in, const QComboBox& box)
{
    QString t = box.itemText(in.u16() % box.count()).left(in.byte() % 4);
    if (in.byte() % 3 == 0) {
        t += QStringLiteral("xyz").left(1 + in.byte() % 3);
    }
    return t;
}

bool beginsAnItem(const QComboBox& box, const QString& text)
{
    for (int i = 0; i < box.count(); ++i) {
        if (box.itemText(i).startsWith(text)) {
            return true;
        }
    }
    return false;
}

QString numberText(Input& in)
{
    static const QString kChars = QStringLiteral("0123456789012345 +-$xXabcdefABCDEFg0x");
    QString t = QStringLiteral("");
    while (in.left() > 0 && t.size() < 24) {
        t += kChars[in.byte() % kChars.size()];
    }
    return t;
}

// Commits the form; true when the commit refused what the form holds, with the reason in `why`.
bool commitRefused(EditorForm& form, QString* why = nullptr)
{
    try {
        form.commit();
    } catch (const StoreError& e) {
        if (why) {
            *why = QString::fromUtf8(e.what());
        }
        return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    world = new World(*argc, *argv);
    const QString dir = QStringLiteral(VELTRANE_FUZZ_TABLES);
    world->form.tables.loadCodeTables(dir);
    world->model = modelTables({true, readBytes(dir + "/jis2gbk.tbl")},
                               {true, readBytes(dir + "/jis2gbk-addon.tbl")});
    world->storable = storableCharacters(world->form.tables);
    world->form.load();
    return 0;
}

extern "C" void veltraneFuzzCleanup()
{
    delete world;
    world = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EditorForm& form = world->form;
    Input in(data, size);
    Record loaded{};
    const auto recordBytes = in.bytes(kRecordSize);
    std::copy(recordBytes.begin(), recordBytes.end(), loaded.begin());
    const int slot = 1 + in.byte() % kSlotCount;
    std::copy(loaded.begin(), loaded.end(), form.rec(slot).begin());
    // The list was filled once; a click on the row shows the record now in the slot.
    form.select(officerOfSlot(slot));
    const auto current = [&] {
        Record r;
        std::copy(form.rec(slot).begin(), form.rec(slot).end(), r.begin());
        return r;
    };

    try {
        form.commit();
    } catch (const StoreError&) {
        FUZZ_CHECK(false, "an untouched form is always accepted");
    }
    const Record untouched = normalised(loaded);
    FUZZ_CHECK(current() == untouched, "an untouched commit changes only the normalised bytes");

    struct Box
    {
        Field field;
        QLineEdit* EditorForm::*edit; // nullptr with no choice: the memo
        QComboBox* EditorForm::*choice = nullptr;
    };
    static const Box kBoxes[] = {
        {familyName, &EditorForm::Edit15},        {givenName, &EditorForm::Edit16},
        {styleName, &EditorForm::Edit17},         {biography, nullptr},
        {leadership, &EditorForm::Edit10},        {birthYear, &EditorForm::Edit18},
        {skill, nullptr, &EditorForm::ComboBox2}, {father, nullptr, &EditorForm::ComboBox24},
    };
    const Box& box = kBoxes[in.byte() % std::size(kBoxes)];
    const auto onlyInField = [&box](const Record& after, const Record& before) {
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            if ((i < box.field.offset || i >= std::size_t(box.field.offset + box.field.size)) &&
                after[i] != before[i]) {
                return false;
            }
        }
        return true;
    };

    if (box.choice) {
        QComboBox* combo = form.*box.choice;
        const QString typed = choiceText(in, *combo);
        const bool wasListed = combo->currentIndex() >= 0;
        // Set without an edit signal, so the box's index stays on what was shown.
        combo->lineEdit()->setText(typed);
        QString why;
        const bool refused = commitRefused(form, &why);
        const Record after = current();
        const bool beginsNoItem = !typed.isEmpty() && !beginsAnItem(*combo, typed);
        // The other custom officers of the image have no names: a reference newly set to one
        // of them is what the file check reports, and is refused as well.
        const bool unnamedOfficer =
            box.field.kind == Kind::Officer && why.contains(QStringLiteral("指向空的武将位置"));
        FUZZ_CHECK(refused == (beginsNoItem || unnamedOfficer),
                   "a choice is refused exactly when its text begins no item, or when it picks "
                   "a custom officer without a name");
        FUZZ_CHECK(onlyInField(after, untouched), "a commit changes only the typed box's field");
        if (refused) {
            FUZZ_CHECK(after == untouched, "a refused commit changes no byte of the record");
        } else if (typed.isEmpty()) {
            const bool nothing = std::all_of(after.begin() + box.field.offset,
                                             after.begin() + box.field.offset + box.field.size,
                                             [](std::uint8_t b) { return b == 0xFF; });
            FUZZ_CHECK(wasListed ? nothing : after == untouched,
                       "an emptied box stores nothing chosen, or keeps a value outside its list");
        } else {
            FUZZ_CHECK(combo->currentIndex() >= 0 && combo->currentText().startsWith(typed),
                       "what was stored shows as an item that begins with the text");
        }
        if (!refused && box.field.kind == Kind::Officer) {
            const int at = box.field.offset;
            const int stored = after[at] | after[at + 1] << 8;
            const int was = untouched[at] | untouched[at + 1] << 8;
            FUZZ_CHECK(stored == was || !isCustomOfficer(stored) ||
                           (slotOfOfficer(stored) == slot && after[familyName.offset] != 0),
                       "a reference newly set names a custom officer only when it has a name");
        }
        return 0;
    }
    const bool isNumber = box.field.kind != Kind::Text;
    Typed typed;
    if (isNumber) {
        typed.text = numberText(in);
    } else {
        typed = typedText(in, world->storable);
    }
    // What the control holds of it is what the commit sees.
    QString inBox;
    QString shownBefore;
    if (box.edit) {
        shownBefore = (form.*box.edit)->text();
        (form.*box.edit)->setText(typed.text);
        inBox = (form.*box.edit)->text();
    } else {
        shownBefore = form.Memo1->toPlainText();
        form.Memo1->setPlainText(typed.text);
        inBox = form.Memo1->toPlainText();
    }

    QString why;
    const bool refused = commitRefused(form, &why);
    const Record after = current();
    if (refused) {
        FUZZ_CHECK(after == untouched, "a refused commit changes no byte of the record");
    }
    FUZZ_CHECK(onlyInField(after, untouched), "a commit changes only the typed box's field");

    if (isNumber) {
        const std::optional<std::int64_t> v = modelNumber(inBox);
        const std::int64_t max = box.field.size == 2 ? 0xFFFF : 0xFF;
        const bool fits = v && *v >= 0 && *v <= max;
        FUZZ_CHECK(refused == !fits, "a number is taken exactly when it is an integer that fits");
        if (fits) {
            const std::int64_t stored =
                box.field.size == 2 ? after[box.field.offset] | after[box.field.offset + 1] << 8
                                    : after[box.field.offset];
            FUZZ_CHECK(stored == *v, "the number is stored as typed");
        }
        return 0;
    }
    if (inBox == shownBefore) {
        FUZZ_CHECK(!refused && after == untouched, "text left as shown is kept as it was");
        return 0;
    }
    const bool isName = box.edit != nullptr;
    // Control characters cannot be stored, but for the line breaks of a biography.
    bool control = false;
    for (QChar c : inBox) {
        control = control || (c.category() == QChar::Other_Control && (isName || c != u'\n'));
    }
    const bool storable = typed.storable && !control && inBox == typed.text;
    // A text the file check would report once stored (codes no table entry shows again, bytes
    // that typing the shown text again would change) is refused too, by the check's own rule;
    // so is a cleared family name while a named officer still refers to the slot (earlier inputs
    // may have named others).
    const bool checkReports = why.contains(QStringLiteral("码表无法显示的字")) ||
                              why.contains(QStringLiteral("重新输入后存入的字节会与现在不同")) ||
                              (box.field.offset == familyName.offset && inBox.isEmpty() &&
                               why.contains(QStringLiteral("的名字，但武将")));
    if (typed.known && inBox == typed.text) {
        FUZZ_CHECK(refused == (!storable || checkReports),
                   "typed text is refused exactly when it cannot be stored, or when the file "
                   "check would report what it stores");
    }
    if (refused) {
        return 0;
    }
    // The commit shows the record again: the box holds what was stored, the typed text cut at a
    // whole character within the field.
    QString text = inBox;
    if (!isName) {
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    }
    QString cut = fromGbk(cutToWhole(toGbk(text).bytes, box.field.size));
    if (!isName) {
        cut.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    const QString shownAfter = isName ? (form.*box.edit)->text() : form.Memo1->toPlainText();
    if (typed.known && storable) {
        // Breaks kept from the biography shown before may take one byte instead of CR LF's two,
        // so its cut may fall later than that of all-CR-LF text, never earlier.
        FUZZ_CHECK(isName ? shownAfter == cut
                          : inBox.startsWith(shownAfter) && shownAfter.size() >= cut.size(),
                   "what was stored shows as the typed text, cut whole");
    }
    return 0;
}
