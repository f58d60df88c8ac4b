/*
 * Builds an imported image out of values that a document reader hands over officer by officer. A
 * working record starts from raw digits or from the file, the store methods write fields into it
 * and note in stored_ which ones changed, and add turns both into a draft. Problems are collected,
 * not thrown, so one run can report many of them. finish then applies the drafts to a copy of the
 * file, checks the changed fields and returns either the image or the problems. Because stored_
 * belongs to the officer being read, add must come after that officer's last store call and before
 * the next one's first.
 */
#include "core/exchange/Importer.h"

#include <algorithm>

#include <QHash>

#include "core/exchange/FieldText.h"
#include "core/officerfile/OfficerText.h"
#include "core/officerfile/StoreError.h"
#include "core/officerfile/ValueCheck.h"
#include "core/textconv/CodeTables.h"

namespace veltrane::exchange {

// An optional sign and decimal digits, nothing else: "+5" gives 5, while "", "-" and "12a" give
// nullopt. The result is a double so that a number too long for an int still reaches the range
// checks and is reported there.
std::optional<double> documentInteger(QStringView text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        i = 1;
    }
    // Catches the empty text as well as a lone sign, so text.front() at the end has a character to
    // read.
    if (i == text.size()) {
        return std::nullopt;
    }
    double value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        // "150" runs through 1, 15 and 150. The cap stops the growth of very long digit strings at
        // 1e15, which a double holds exactly and which is still beyond any int.
        value = std::min(value * 10 + (c - u'0'), 1e15);
    }
    return text.front() == u'-' ? -value : value;
}

std::uint8_t debateMaskOf(QStringView text)
{
    // The labels looked up once: meaningOf searches the whole table of meanings.
    static const auto labels = [] {
        std::array<QStringView, debateSkillMasks.size()> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = meaningOf(debateSkills, debateSkillMasks[i]).label;
        }
        return out;
    }();
    std::uint8_t bits = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] == text) {
            bits |= debateSkillMasks[i];
        }
    }
    // 0 means that no label matched; storeDebate takes it as an unknown skill.
    return bits;
}

QString withFormBreaks(QString text)
{
    if (!text.contains(u'\r')) {
        return text; // most cells: no search for a pattern that cannot be there
    }
    // Only the pair is replaced; a CR on its own stays in the text.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Importer::Importer(const OfficerFile& file, const CodeTables& tables, const ImportOptions& options)
    : file_(file), tables_(tables), options_(options)
{
}

// Adds to `problems` and lets the reading go on. A single entry is enough for finish to withhold
// the image.
void Importer::report(const Place& at, const QString& field, const QString& value,
                      const QString& why)
{
    ImportProblem p;
    p.officer = at.officer;
    p.row = at.row;
    p.entry = at.entry;
    p.field = field;
    p.value = value;
    p.why = why;
    problems.append(p);
}

int Importer::officerNumber(const Place& at, const QString& field, QStringView shown,
                            std::optional<double> value)
{
    // Converting a double beyond int's range is undefined, so the value is clamped before the
    // cast: 1e15 becomes 100000.
    if (!value || !isCustomOfficer(int(std::clamp(*value, -1.0, 100000.0)))) {
        report(at, field, shown.toString(),
               QStringLiteral("须是 %1 到 %2 之间的新武将编号")
                   .arg(kFirstOfficerNumber)
                   .arg(kLastOfficerNumber));
        // 0 stands for a refused number, and add drops the officer that carries it.
        return 0;
    }
    return int(*value);
}

// The first use of a number wins; each later one is reported and gets false. claimed_ lasts for
// the whole import, so repeats need not be adjacent.
bool Importer::claim(const Place& at, int number)
{
    if (!claimed_.contains(number)) {
        claimed_.insert(number);
        return true;
    }
    report(at, kNumberLabel, QString::number(number),
           QStringLiteral("武将 %1 在文件中出现了不止一次").arg(number));
    return false;
}

namespace {

// A hexadecimal digit's value, -1 for any other character.
int hexValue(char16_t c)
{
    static constexpr auto kValues = [] {
        std::array<std::int8_t, 128> values{};
        values.fill(-1);
        for (int d = 0; d < 10; ++d) {
            values[std::size_t('0' + d)] = std::int8_t(d);
        }
        for (int d = 0; d < 6; ++d) {
            values[std::size_t('a' + d)] = std::int8_t(10 + d);
            values[std::size_t('A' + d)] = std::int8_t(10 + d);
        }
        return values;
    }();
    // The table covers ASCII only, so the test keeps wider characters from indexing past its end.
    return c < 128 ? kValues[c] : -1;
}

} // namespace

bool Importer::startFromRaw(const Place& at, QStringView hex, Record& rec)
{
    // Decoded into a copy, so that a bad digit late in the text leaves `rec` as it was.
    Record bytes{};
    // The length is settled before the loop, which reads two digits at a time and would run past
    // the end of a shorter text.
    bool good = hex.size() == kRawDigits;
    const QChar* digits = hex.constData();
    for (qsizetype i = 0; good && i < kRawDigits; i += 2) {
        const int high = hexValue(digits[i].unicode());
        const int low = hexValue(digits[i + 1].unicode());
        good = high >= 0 && low >= 0;
        // "3a" gives 3 << 4 | 10, which is 58. A bad digit writes a meaningless byte here too, but
        // `good` then ends the loop and the copy is dropped.
        bytes[std::size_t(i / 2)] = std::uint8_t(high << 4 | low);
    }
    if (!good) {
        report(at, kRawKey, hex.toString(),
               QStringLiteral("须是 %1 个十六进制数字（记录的 %2 个字节）")
                   .arg(kRawDigits)
                   .arg(kRecordSize));
        return false;
    }
    rec = bytes;
    return true;
}

// A number that is no custom officer's, such as the 0 of a refused one, gives a record of zeros,
// so the slot lookup is never made for it.
Record Importer::startFromFile(int number) const
{
    Record rec{};
    if (isCustomOfficer(number)) {
        const ConstOfficerRecord from = file_.record(slotOfOfficer(number));
        std::copy(from.begin(), from.end(), rec.begin());
    }
    return rec;
}

void Importer::storeNumber(const Place& at, OfficerRecord work, const FieldMeaning& m, double value,
                           QStringView shown)
{
    const int max = largestNumber(m);
    // Compared as a double, before the cast to int below. A refused value leaves the field as it
    // was.
    if (value < 0 || value > max) {
        report(at, labelOf(m), shown.toString(), QStringLiteral("须在 0 到 %1 之间").arg(max));
        return;
    }
    set(work, m, int(value));
}

namespace {

// For each field's list: each item text, the item that has it and how many items have it.
struct ItemOfText
{
    int item = -1;
    int count = 0;
};

// Keyed by views of the lists' own texts, which live as long as the program.
using ItemsOfText = QHash<QStringView, ItemOfText>;

// Built on the first call and found by the position of `m`, which must therefore be an element of
// kFieldMeanings and not a copy.
const ItemsOfText& itemsOf(const FieldMeaning& m)
{
    static const std::vector<ItemsOfText> lists = [] {
        std::vector<ItemsOfText> out(std::size(kFieldMeanings));
        for (std::size_t f = 0; f < out.size(); ++f) {
            const FieldMeaning& list = kFieldMeanings[f];
            for (std::size_t i = 0; i < list.items.size(); ++i) {
                // A text at items 2 and 5 ends with item 5 and count 2. `item` can be used only
                // when the count is 1, which storeItem checks.
                ItemOfText& e = out[f][list.items[i]];
                e.item = int(i);
                ++e.count;
            }
        }
        return out;
    }();
    return lists[std::size_t(&m - std::begin(kFieldMeanings))];
}

} // namespace

// Also true for a text that several items share, which storeItem would refuse.
bool isItemText(const FieldMeaning& m, QStringView text)
{
    return itemsOf(m).contains(text);
}

void Importer::storeItem(const Place& at, OfficerRecord work, const FieldMeaning& m,
                         QStringView text)
{
    const ItemsOfText& items = itemsOf(m);
    // A text that is not in the list gives the default entry, with count 0.
    const ItemOfText e = items.value(text);
    const int found = e.item;
    const int count = e.count;
    if (count == 0) {
        report(at, labelOf(m), text.toString(), QStringLiteral("不是列表中的一项"));
    } else if (count > 1) {
        report(at, labelOf(m), text.toString(),
               QStringLiteral("在列表中出现了 %1 次，请改用数值").arg(count));
    } else {
        set(work, m, valueOfItem(m, found));
    }
}

// No number means a reference to nobody. Only the range is checked here; finish checks the
// reference itself, once all drafts are in place.
void Importer::storeOfficer(const Place& at, OfficerRecord work, const FieldMeaning& m,
                            std::optional<double> number, QStringView shown)
{
    if (!number) {
        set(work, m, kNoOfficer);
    } else if (*number < 0 || *number > largestNumber(m)) {
        report(at, labelOf(m), shown.toString(),
               QStringLiteral("须是 0 到 %1 之间的武将编号").arg(largestNumber(m)));
    } else {
        set(work, m, int(*number));
    }
}

void Importer::storeText(const Place& at, OfficerRecord work, const FieldMeaning& m,
                         const QString& text)
{
    // Without complete tables no text is stored, an empty one included (the fit passes that).
    const TypedTextFit fit = textFit(text, m, tables_);
    if (!tables_.complete() || fit.tablesIncomplete) {
        report(at, labelOf(m), text, QStringLiteral("码表没有完整载入，无法写入文字"));
        return;
    }
    if (!fit.refused.isEmpty()) {
        report(at, labelOf(m), text,
               QStringLiteral("有无法存入新武将档的字符：%1").arg(fit.refused));
        return;
    }
    if (fit.tooLong()) {
        report(at, labelOf(m), text,
               QStringLiteral("最多 %1 个字节，这里有 %2 个字节").arg(fit.size).arg(fit.bytes));
        return;
    }
    // A StoreError becomes one more reported problem, so a text that fails to store does not end
    // the import.
    try {
        // The breaks of the biography that the document left in place keep their stored form,
        // as a commit keeps them; the fit above counts every break as CR LF.
        const QByteArray bytes =
            m.kind == Meaning::Name
                ? storeName(text, m.label, m.field.size, tables_)
                : storeBiography(
                      text, m.label, m.field.size, tables_,
                      shownBiography(bytesOf(ConstOfficerRecord(work), m.field), tables_));
        const auto field = bytesOf(work, m.field);
        // Compared before the copy overwrites the old bytes; afterwards a change could no longer
        // be seen.
        if (!std::equal(bytes.begin(), bytes.end(), field.begin())) {
            stored_.push_back(&m);
        }
        std::copy(bytes.begin(), bytes.end(), field.begin());
    } catch (const StoreError& e) {
        report(at, labelOf(m), text, QString::fromUtf8(e.what()));
    }
}

void Importer::storeDebate(const Place& at, OfficerRecord work, const QStringList& texts,
                           QStringView shown)
{
    // The byte's other bits are kept and the skills start from none, so a skill that the document
    // does not list is cleared.
    std::uint8_t bits = readU8(work, debateSkills) & ~kDebateSkillBits;
    bool good = true;
    for (const QString& t : texts) {
        const std::uint8_t mask = debateMaskOf(t);
        bits |= mask;
        if (mask == 0) {
            report(at, kDebateSkillsLabel.toString(), shown.toString(),
                   QStringLiteral("“%1”不是舌战特技").arg(t));
            // The loop goes on so that each unknown text is reported, but one of them is enough to
            // leave the byte unwritten.
            good = false;
        }
    }
    if (good) {
        writeU8(work, debateSkills, bits);
    }
}

// For fields that do not repeat, the reference is to startText_ and the next such call overwrites
// it. The cache key holds neither dialect nor roster, so one Importer must be used with the same
// two throughout.
const FieldText& Importer::startText(ConstOfficerRecord from, const FieldMeaning& m,
                                     TextDialect dialect, const RosterLookup* roster)
{
    if (!exchange::repeats(m)) {
        startText_ = fieldText(from, m, dialect, tables_, roster);
        return startText_;
    }
    const std::uint32_t key = repeatKey(m, storedValue(from, m));
    auto it = startTexts_.find(key);
    if (it == startTexts_.end()) {
        it = startTexts_.emplace(key, fieldText(from, m, dialect, tables_, roster)).first;
    }
    return it->second;
}

void Importer::markCommitted(OfficerRecord work, bool hasRaw, bool hasMarker)
{
    // A marker that came with the raw bytes or as a field of its own is left as the document gave
    // it.
    if (!hasRaw && !hasMarker) {
        writeU8(work, commitMarker, kCommitted);
    }
}

void Importer::add(const Place& at, int number, const Record& work)
{
    if (number != 0) {
        drafts.push_back({at, number, work, std::move(stored_)});
    }
    // Needed on both paths: a moved-from vector has no specified content, and the fields of a
    // dropped officer must not pass to the next one.
    stored_.clear();
    // Room for every field at once, in place of a growth in steps for each officer.
    stored_.reserve(std::size(kFieldMeanings));
}

ImportResult Importer::finish()
{
    ImportResult result;
    // Drafts may also be empty because the officers were refused; their problems then say enough.
    if (problems.isEmpty() && drafts.empty()) {
        refuse(QStringLiteral("文件中没有武将"));
    }
    if (!problems.isEmpty()) {
        result.problems = problems;
        return result;
    }
    result.image = file_;
    // All drafts are copied in before the first check, since an officer may refer to one that
    // comes later in the document.
    for (const Draft& d : drafts) {
        const OfficerRecord after = result.image.record(slotOfOfficer(d.number));
        std::copy(d.work.begin(), d.work.end(), after.begin());
    }
    // What the document sets must meet the rules the file check holds the file to, the
    // references checked against the officers as they are after the import.
    for (const Draft& d : drafts) {
        const ConstOfficerRecord rec = result.image.record(slotOfOfficer(d.number));
        for (const FieldMeaning* m : d.stored) {
            if (const auto problem = valueProblem(result.image, rec, *m, tables_)) {
                // A text field has no number to quote, so its problem is reported with an empty
                // value.
                const bool text = m->kind == Meaning::Name || m->kind == Meaning::Biography;
                report(d.at, labelOf(*m), text ? QString() : QString::number(problem->value),
                       problem->why());
            }
        }
    }
    // An officer whose name the document clears must not be left referred to by a named one.
    // (Raw bytes that come without a name move as they are.)
    for (const Draft& d : drafts) {
        const int slot = slotOfOfficer(d.number);
        // Compares addresses, which works because stored_ points at the same table entries that
        // meaningOf returns.
        const bool clearsName =
            std::find(d.stored.begin(), d.stored.end(), &meaningOf(familyName)) != d.stored.end();
        // file_ still holds the state before the import. Only a change from named to unnamed goes
        // on; a renamed officer is skipped.
        if (!clearsName || !isNamedOfficer(file_.record(slot)) ||
            isNamedOfficer(result.image.record(slot))) {
            continue;
        }
        for (const Reference& r : referencesTo(result.image, d.number)) {
            report(d.at, labelOf(meaningOf(familyName)), {}, clearedNameProblem(d.number, r));
        }
    }
    if (!problems.isEmpty()) {
        result.problems = problems;
        // The image already holds the drafts by now, so it is emptied to keep a refused import
        // from being used.
        result.image = OfficerFile();
        return result;
    }
    for (const Draft& d : drafts) {
        result.officers.append(ImportedOfficer{d.number});
    }
    return result;
}

void Importer::set(OfficerRecord work, const FieldMeaning& m, int value)
{
    // A value equal to the one already in the record is not noted, so finish does not check it: a
    // field the document merely repeats cannot block the import over what the file already held.
    if (storedValue(work, m) != value) {
        stored_.push_back(&m);
    }
    storeValue(work, m, value);
}

} // namespace veltrane::exchange
