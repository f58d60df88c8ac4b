// One field changed over many officers: every operation kind on a table of fields, clamping at
// both ends, the refusals, the step's name, and over random files that nothing but the chosen
// field's bytes changes and that the change list names exactly the fields whose bytes differ.
#include <functional>
#include <random>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/document/BatchChange.h"
#include "core/officerfile/FieldMeaning.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;
using namespace Qt::Literals::StringLiterals;

namespace {

// Integer division, so the scale must stay at or below 200: above that the count is zero and the
// random test would pass without checking a file.
constexpr int kRandomFiles = 200 / test::kSanitizerScale;

// Throws instead of returning null, so a mistyped label fails the test with the label in the
// message. The reference is to the entry in the batch field list itself, not a copy, which lets a
// later test compare addresses.
const BatchField& field(const QString& label)
{
    const BatchField* f = batchFieldNamed(label);
    if (!f) {
        throw std::logic_error("no batch field " + label.toStdString());
    }
    return *f;
}

// Writes only as many bytes as the encoded name has and leaves the rest of the field as it was.
// The copy has no bound of its own, so the name must encode to no more bytes than the field holds.
void nameOfficer(OfficerFile& image, int slot, const QString& family)
{
    const QByteArray bytes = sample::toGameText(test::shippedTables(), family);
    std::copy(bytes.begin(), bytes.end(), bytesOf(image.record(slot), familyName).begin());
}

// The bytes of a record that no field of `f` owns (for a debate bit: every bit but its own).
bool onlyFieldBytesDiffer(ConstOfficerRecord before, ConstOfficerRecord after, const BatchField& f)
{
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        // Starts at zero so that a byte no field claims must be identical in both records. The
        // last matching field decides the mask, which relies on the fields of one choice not
        // sharing a byte.
        std::uint8_t owned = 0;
        for (const FieldMeaning* m : f.fields) {
            if (i >= m->field.offset && i < std::size_t(m->field.offset + m->field.size)) {
                owned = m->kind == Meaning::DebateBit ? m->mask : 0xFF;
            }
        }
        // XOR leaves the changed bits and the mask removes the permitted ones. For a debate bit of
        // 0x80, 0x17 to 0x97 gives 0x80 and passes, while 0x17 to 0x96 gives 0x81 and fails on the
        // lowest bit.
        if (((before[i] ^ after[i]) & ~owned) != 0) {
            return false;
        }
    }
    return true;
}

// The (officer, label) pairs of the change list, and those whose bytes differ between the two
// images, looked up byte by byte in the meaning table.
using Named = std::set<std::pair<int, QString>>;
// The set drops order and repeats, so a change listed twice is not seen here; the table test
// compares the list's size as well for that reason.
Named listed(const std::vector<FieldChange>& changes)
{
    Named out;
    for (const FieldChange& c : changes) {
        out.insert({c.number, c.label});
    }
    return out;
}
Named differing(const OfficerFile& before, const OfficerFile& after)
{
    Named out;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord a = before.record(slot);
        const ConstOfficerRecord b = after.record(slot);
        for (const FieldMeaning& m : kFieldMeanings) {
            for (std::size_t i = m.field.offset; i < std::size_t(m.field.offset + m.field.size);
                 ++i) {
                const std::uint8_t mask = m.kind == Meaning::DebateBit ? m.mask : 0xFF;
                // Debate skills share bytes, so the mask keeps a change to one from naming its
                // neighbours. Commit markers are left out of the expected list, but a marker that
                // moved would still fail onlyFieldBytesDiffer.
                if (((a[i] ^ b[i]) & mask) != 0 && m.kind != Meaning::CommitMarker) {
                    // The change list speaks of officer numbers, not slots, hence the conversion.
                    // A field of two bytes that both differ still gives one entry.
                    out.insert({officerOfSlot(slot), m.label.toString()});
                }
            }
        }
    }
    return out;
}

OfficerFile randomImage(std::uint64_t seed)
{
    // A new generator for each call, so the image does not depend on how many numbers an earlier
    // case drew.
    std::mt19937_64 random(seed);
    return test::randomOfficerImage(random);
}

} // namespace

TEST(BatchChange, EachOperationOnATableOfFields)
{
    const struct
    {
        const char* tag;
        QString label;
        BatchOperation op;
        int start; // stored in every field of the choice before the change
        // The raw stored value, which need not be the item number given to the operation: aptitude
        // item 0 is stored as 3 and item 1 as 2. For a debate skill both start and want are the
        // whole byte, neighbouring bits included.
        int want;  // stored after it
        // Counts fields cut to a limit, not officers: 98 - 99 is below zero in all five abilities,
        // so each officer adds 5 and the three chosen ones give 15.
        int clampedPerOfficer;
    } cases[] = {
        {"set a number", u"统率"_s, {BatchOp::Set, 80}, 50, 80, 0},
        {"set a number past the top", u"武力"_s, {BatchOp::Set, 300}, 50, 255, 1},
        {"add", u"智力"_s, {BatchOp::Add, 10}, 50, 60, 0},
        {"add past the top", u"统率"_s, {BatchOp::Add, 250}, 50, 255, 1},
        {"add a negative amount", u"统率"_s, {BatchOp::Add, -20}, 50, 30, 0},
        {"subtract", u"政治"_s, {BatchOp::Subtract, 7}, 50, 43, 0},
        {"subtract below zero", u"魅力"_s, {BatchOp::Subtract, 60}, 50, 0, 1},
        {"multiply", u"统率"_s, {BatchOp::Multiply, 150}, 50, 75, 0},
        {"multiply, a half rounds up", u"统率"_s, {BatchOp::Multiply, 33}, 50, 17, 0},
        {"multiply, below a half rounds down", u"统率"_s, {BatchOp::Multiply, 33}, 45, 15, 0},
        {"multiply by a negative percentage", u"统率"_s, {BatchOp::Multiply, -10}, 50, 0, 1},
        {"multiply past the top", u"相性"_s, {BatchOp::Multiply, 200}, 200, 255, 1},
        {"16-bit number past the top", u"出生年"_s, {BatchOp::Add, 65000}, 1000, 65535, 1},
        {"16-bit number set", u"血缘"_s, {BatchOp::Set, 70000}, 3, 65535, 1},
        {"the five abilities", u"五维"_s, {BatchOp::Add, 5}, 98, 103, 0},
        {"the five abilities cut", u"五维"_s, {BatchOp::Subtract, 99}, 98, 0, 5},
        {"a choice", u"性别"_s, {BatchOp::Set, 1}, 0, 1, 0},
        {"a skill", u"特技"_s, {BatchOp::Set, 63}, 4, 63, 0},
        {"the skill's none", u"特技"_s, {BatchOp::Set, kSkillNoneItem}, 4, kNoSkill, 0},
        {"the skill's none kept as 100", u"特技"_s, {BatchOp::Set, kSkillNoneItem}, 100, 100, 0},
        {"an aptitude", u"水军"_s, {BatchOp::Set, 0}, 1, 3, 0},
        {"the six aptitudes", u"兵种适性"_s, {BatchOp::Set, 1}, 0, 2, 0},
        {"a reference to a custom officer", u"父亲"_s, {BatchOp::Set, 850}, 0xFFFF, 850, 0},
        {"a reference to a fixed officer", u"厌恶武将5"_s, {BatchOp::Set, 0}, 851, 0, 0},
        {"a reference to none", u"配偶"_s, {BatchOp::Set, kNoOfficerItem}, 851, kNoOfficer, 0},
        {"none kept as 1000", u"相性相同武将"_s, {BatchOp::Set, kNoOfficerItem}, 1000, 1000, 0},
        // The spare bits 0..2 stay: clearing them belongs to a commit.
        {"check a debate skill", u"逆上"_s, {BatchOp::Check}, 0x17, 0x97, 0},
        {"uncheck a debate skill", u"大喝"_s, {BatchOp::Uncheck}, 0xFF, 0xF7, 0},
        {"uncheck an unchecked one", u"大喝"_s, {BatchOp::Uncheck}, 0x07, 0x07, 0},
    };
    const std::vector<int> chosen{3, 7, 150};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const BatchField& f = field(c.label);
        OfficerFile image = randomImage(7);
        // Unchosen officers get the start value too, so that the check after the change knows what
        // they must still hold.
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            for (const FieldMeaning* m : f.fields) {
                storeValue(image.record(slot), *m, c.start);
            }
        }
        const BatchResult r = batchChange(image, chosen, f, c.op, test::shippedTables());
        // A refusal ends the whole test here, because the checks below need a changed image.
        ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
        EXPECT_EQ(r.clamped, c.clampedPerOfficer * int(chosen.size()));
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const bool isChosen = std::find(chosen.begin(), chosen.end(), slot) != chosen.end();
            for (const FieldMeaning* m : f.fields) {
                EXPECT_EQ(storedValue(r.image.record(slot), *m), isChosen ? c.want : c.start)
                    << "slot " << slot << " " << m->label.toString().toStdString();
            }
            EXPECT_TRUE(onlyFieldBytesDiffer(image.record(slot), r.image.record(slot), f))
                << "slot " << slot;
        }
        EXPECT_EQ(listed(r.changes), differing(image, r.image));
        // An officer whose value already equals the result is not listed: unchecking a skill in
        // 0x07 leaves 0x07 and expects an empty list. The five abilities expect 3 × 5 = 15
        // entries.
        EXPECT_EQ(r.changes.size(), c.want == c.start ? 0u : chosen.size() * f.fields.size());
    }
}

TEST(BatchChange, RefusesWithAMessageAndChangesNothing)
{
    const OfficerFile image = randomImage(3);
    const std::vector<int> some{1, 2};
    const struct
    {
        const char* tag;
        QString label;
        BatchOperation op;
        std::vector<int> chosen;
        // Only a part of the message, matched with contains, so the wording around it may change
        // without breaking the case.
        QString says;
    } cases[] = {
        {"no officer chosen", u"统率"_s, {BatchOp::Add, 5}, {}, u"没有选择武将"_s},
        {"a number checked", u"统率"_s, {BatchOp::Check}, some, u"“统率”不能勾选"_s},
        {"a choice added to", u"特技"_s, {BatchOp::Add, 1}, some, u"“特技”不能加"_s},
        {"a group of choices multiplied",
         u"兵种适性"_s,
         {BatchOp::Multiply, 1},
         some,
         u"“兵种适性”不能乘以"_s},
        {"a debate skill set", u"逆上"_s, {BatchOp::Set, 1}, some, u"“逆上”不能设为"_s},
        {"an item past the list",
         u"特技"_s,
         {BatchOp::Set, kSkillNoneItem + 1},
         some,
         u"“特技”的列表中没有第 101 项"_s},
        {"a negative item", u"性别"_s, {BatchOp::Set, -1}, some, u"“性别”的列表中没有第 -1 项"_s},
        {"an officer past the roster",
         u"父亲"_s,
         {BatchOp::Set, kRosterSize},
         some,
         u"没有编号为 1001 的武将"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const BatchResult r =
            batchChange(image, c.chosen, field(c.label), c.op, test::shippedTables());
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.refusal.contains(c.says)) << r.refusal.toStdString();
        // Even when refused, the result carries the full input image, so a caller that takes the
        // image gets the old data and not an empty file.
        EXPECT_EQ(r.image, image);
        EXPECT_TRUE(r.changes.empty());
        EXPECT_EQ(r.clamped, 0);
    }
    // A slot outside 1 to 150 is a caller's error and throws, unlike a user's mistake, which comes
    // back as a refusal. The valid 5 beside 151 shows that one bad slot is enough.
    for (const std::vector<int>& bad : {std::vector<int>{0}, std::vector<int>{5, 151}}) {
        EXPECT_THROW(
            batchChange(image, bad, field(u"统率"_s), {BatchOp::Add, 1}, test::shippedTables()),
            std::invalid_argument);
    }
}

TEST(BatchChange, NamesTheStepAfterItsOperation)
{
    OfficerFile image;
    // Slot 1 holds officer 850, so the step name "850 秦" can only be right if the name is read
    // from the image being changed.
    nameOfficer(image, 1, u"秦"_s);
    std::vector<int> twelve;
    for (int slot = 1; slot <= 12; ++slot) {
        twelve.push_back(slot);
    }
    const struct
    {
        QString label;
        BatchOperation op;
        // The sign shown is that of the effect: adding -5 reads as -5, and subtracting 3 as -3.
        // For a choice the name shows the item's text, so skill 63 appears as 神算.
        QString name;
    } cases[] = {
        {u"统率"_s, {BatchOp::Add, 5}, u"批量修改 统率 +5（12 名武将）"_s},
        {u"统率"_s, {BatchOp::Add, -5}, u"批量修改 统率 -5（12 名武将）"_s},
        {u"武力"_s, {BatchOp::Subtract, 3}, u"批量修改 武力 -3（12 名武将）"_s},
        {u"五维"_s, {BatchOp::Multiply, 110}, u"批量修改 五维 ×110%（12 名武将）"_s},
        {u"出生年"_s, {BatchOp::Set, 180}, u"批量修改 出生年 设为 180（12 名武将）"_s},
        {u"特技"_s, {BatchOp::Set, 63}, u"批量修改 特技 设为 神算（12 名武将）"_s},
        {u"兵种适性"_s, {BatchOp::Set, 0}, u"批量修改 兵种适性 设为 S（12 名武将）"_s},
        {u"父亲"_s, {BatchOp::Set, 850}, u"批量修改 父亲 设为 850 秦（12 名武将）"_s},
        {u"父亲"_s, {BatchOp::Set, 0}, u"批量修改 父亲 设为 0 阿会喃（12 名武将）"_s},
        {u"母亲"_s, {BatchOp::Set, kNoOfficerItem}, u"批量修改 母亲 设为 无（12 名武将）"_s},
        {u"逆上"_s, {BatchOp::Check}, u"批量修改 逆上 勾选（12 名武将）"_s},
        {u"诡辩"_s, {BatchOp::Uncheck}, u"批量修改 诡辩 取消（12 名武将）"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(batchChange(image, twelve, field(c.label), c.op, test::shippedTables()).name,
                  c.name);
    }
    // A slot chosen twice is one officer, changed once.
    const BatchResult twice = batchChange(image, std::vector<int>{4, 4, 9}, field(u"统率"_s),
                                          {BatchOp::Add, 5}, test::shippedTables());
    EXPECT_EQ(twice.name, u"批量修改 统率 +5（2 名武将）"_s);
    // The blank image starts at 0, so applying the change once gives 5; handling slot 4 once per
    // mention would give 10.
    EXPECT_EQ(storedValue(twice.image.record(4), meaningOf(leadership)), 5);
}

TEST(BatchChange, OffersTheFormsFieldsByLabelButNoTexts)
{
    std::set<QString> labels;
    for (const BatchField& f : batchFields()) {
        labels.insert(f.label);
    }
    for (const FieldMeaning& m : kFieldMeanings) {
        const bool text = m.kind == Meaning::Name || m.kind == Meaning::Biography;
        // Portraits and commit markers are withheld along with the texts. A new kind of meaning
        // counts as offered here until it is excluded in this condition.
        const bool offered =
            !text && m.kind != Meaning::CommitMarker && m.kind != Meaning::Portrait;
        EXPECT_EQ(labels.count(m.label.toString()), offered ? 1u : 0u)
            << m.label.toString().toStdString();
    }
    // The loop above goes through single fields only, so the group labels, which stand for several
    // fields at once, need their own check.
    EXPECT_EQ(field(u"五维"_s).fields.size(), 5u);
    EXPECT_EQ(field(u"兵种适性"_s).fields.size(), 6u);
    // The command line may name a field as the exports do, where the name is one field's.
    EXPECT_EQ(batchFieldNamed(u"leadership"), &field(u"统率"_s));
    EXPECT_EQ(batchFieldNamed(u"likedOfficers"), nullptr);
    // A text field is refused under its export name as well as under its form label.
    EXPECT_EQ(batchFieldNamed(u"familyName"), nullptr);
    EXPECT_EQ(batchFieldNamed(u"姓"), nullptr);
}

// Random files hold every byte value, the skill's 100, spare debate bits and references of 1000:
// whatever a field holds, only its own bytes move and the change list names exactly them.
TEST(BatchChange, OverRandomFilesOnlyTheChosenFieldChanges)
{
    // One generator runs through all files, so an extra draw anywhere in the loop changes every
    // later file. The fixed seed makes a failure at file n repeatable.
    std::mt19937_64 random(25);
    const std::vector<BatchField>& fields = batchFields();
    for (int n = 0; n < kRandomFiles; ++n) {
        const OfficerFile image = test::randomOfficerImage(random);
        const BatchField& f = fields[random() % fields.size()];
        BatchOperation op;
        switch (f.kind) {
        case BatchKind::Number:
            // Relies on the four number operations being the first four enumerators, 0 to 3. The
            // amount runs from -100 to 299, which reaches negative operands and both clamps.
            op = {BatchOp(random() % 4), int(random() % 400) - 100};
            break;
        case BatchKind::Choice:
        case BatchKind::Officer:
            // Draws from 0 to the item count less one, so the operation is never refused as past
            // the list. The first field's count serves for the whole group.
            op = {BatchOp::Set, int(random() % std::size_t(itemCount(*f.fields.front())))};
            break;
        case BatchKind::Check:
            op = {random() % 2 ? BatchOp::Check : BatchOp::Uncheck};
            break;
        }
        std::vector<int> chosen;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            // Takes about a third of the slots, each at most once. An empty choice would be
            // refused and fail the test, but with this many slots the chance is negligible.
            if (random() % 3 == 0) {
                chosen.push_back(slot);
            }
        }
        SCOPED_TRACE(f.label.toStdString() + " file " + std::to_string(n));
        const BatchResult r = batchChange(image, chosen, f, op, test::shippedTables());
        ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const bool isChosen = std::find(chosen.begin(), chosen.end(), slot) != chosen.end();
            const ConstOfficerRecord a = image.record(slot);
            const ConstOfficerRecord b = r.image.record(slot);
            // Unchosen records must match byte for byte. No resulting value is checked here; that
            // is left to the table of operations.
            ASSERT_TRUE(isChosen ? onlyFieldBytesDiffer(a, b, f)
                                 : std::equal(a.begin(), a.end(), b.begin()))
                << "slot " << slot;
        }
        // A chosen officer may end up unchanged, for instance 255 plus an amount that clamps back
        // to 255; he must then be missing from both sets.
        ASSERT_EQ(listed(r.changes), differing(image, r.image));
    }
}
