// The officer-file writer and the sample game's officers.
#include "tools/sample/SampleOfficers.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>

#include "core/common/FileIo.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"

namespace veltrane::sample {

namespace {

// The constructor sets each of these references to kNoOfficer. An officer field added to the
// record later belongs here too, or it would stay at zero, which is itself a usable officer
// number.
constexpr std::array kOfficerFields{father,        mother,        spouse,
                                    swornSibling1, swornSibling2, compatibleOfficer};
constexpr std::array kAptitudes{spearAptitude,   halberdAptitude, crossbowAptitude,
                                cavalryAptitude, siegeAptitude,   navyAptitude};
// Order matters: entry i pairs with kGrowths[i] and with column i of abilities and growths in
// kNamed, so the lists must be reordered together. The first row's 88, 79, 72, 61, 84 become
// leadership 88, war 79, intelligence 72, politics 61 and charm 84.
constexpr std::array kAbilities{leadership, war, intelligence, politics, charm};
constexpr std::array kGrowths{leadershipGrowth, warGrowth, intelligenceGrowth, politicsGrowth,
                              charmGrowth};
constexpr std::array kLooks{hat, face, coat, cloak, bracer, boots, quiver, look8};

// One row of kNamed, holding just the values that differ by hand; buildSampleOfficerFile derives
// further fields from the slot and leaves the rest as the constructor set them.
struct NamedOfficer
{
    // 1-based, as record() expects; a value outside 1..150 makes the build throw
    // std::out_of_range.
    int slot;
    // The three names are UTF-8 here and reach the record only after toGameText has converted
    // them.
    const char* family;
    const char* given;
    const char* style;
    std::uint16_t portrait;
    std::uint8_t sex;
    std::array<std::uint16_t, 3> years; // debut, birth, death
    std::array<std::uint8_t, 5> abilities;
    std::array<std::uint8_t, 5> growths;
    // In the order of kAptitudes.
    std::array<std::uint8_t, 6> aptitudes;
    std::uint8_t skill;
    std::uint8_t debateSkills;
};

// Portraits: mostly the custom officers' page (positions 781..810, numbers 785..814), and the
// cases the editor treats apart: both offset forms at their edges (0, 1, 3), the lone picture on
// the last page (2199), a number without a picture (404) and one past the index (2300).
// clang-format off
constexpr std::array<NamedOfficer, 12> kNamed{{
    {1,   "秦",   "岚",   "子衡", 785,  0, {190, 168, 234}, {88, 79, 72, 61, 84}, {2, 1, 3, 4, 0}, {3, 2, 1, 2, 1, 0}, 3,   0x08},
    {2,   "苏",   "婉",   "清音", 0,    1, {192, 172, 240}, {45, 32, 83, 77, 91}, {5, 6, 2, 1, 0}, {0, 1, 2, 0, 0, 1}, 97,  0x40},
    {3,   "司马", "澈",   "文渊", 1,    0, {195, 176, 251}, {74, 40, 95, 88, 70}, {1, 1, 0, 2, 3}, {1, 0, 2, 1, 3, 0}, 60,  0x18},
    {4,   "诸葛", "青",   "明远", 3,    0, {197, 178, 244}, {81, 55, 92, 69, 75}, {0, 4, 1, 1, 2}, {2, 1, 3, 0, 2, 1}, 61,  0x30},
    {5,   "韩",   "烈",   "仲刚", 2199, 0, {188, 165, 230}, {70, 97, 30, 22, 55}, {8, 7, 3, 3, 5}, {3, 3, 0, 3, 0, 0}, 1,   0x80},
    {6,   "沈",   "霜",   "月华", 404,  1, {199, 181, 255}, {60, 71, 76, 50, 88}, {4, 2, 2, 6, 1}, {1, 2, 2, 1, 0, 2}, 255, 0x00},
    {8,   "顾",   "长风", "子逸", 2300, 0, {201, 183, 258}, {66, 64, 67, 66, 63}, {3, 3, 3, 3, 3}, {1, 1, 1, 1, 1, 1}, 40,  0x07},
    {9,   "白",   "羽",   "飞卿", 800,  0, {193, 175, 236}, {77, 86, 58, 40, 69}, {6, 5, 0, 0, 2}, {2, 2, 3, 1, 0, 0}, 7,   0x28},
    {10,  "欧阳", "雪",   "静宜", 801,  1, {205, 186, 262}, {35, 28, 80, 90, 86}, {1, 0, 4, 5, 7}, {0, 0, 1, 0, 1, 3}, 88,  0x50},
    {11,  "张",   "铁",   "大勇", 810,  0, {189, 167, 229}, {62, 93, 25, 18, 40}, {7, 8, 2, 2, 1}, {3, 2, 0, 3, 1, 0}, 12,  0x88},
    {12,  "秦",   "朗",   "子明", 812,  0, {215, 192, 270}, {72, 70, 75, 73, 78}, {2, 2, 2, 2, 2}, {2, 1, 1, 2, 1, 2}, 33,  0x10},
    {150, "孟",   "云",   "子安", 814,  0, {190, 169, 238}, {79, 84, 65, 52, 73}, {5, 5, 1, 1, 4}, {2, 3, 1, 2, 0, 1}, 20,  0xF8},
}};
// clang-format on

constexpr char kBiographyQin[] = "秦岚，字子衡，江东人。少有大志，好读兵书。\r\n"
                                 "年二十从军，屡立战功，与妻苏婉同守城池。";
constexpr char kBiographySima[] = "司马澈，字文渊。博学多才，善于谋略，与诸葛青交好。";

// Relations store officer numbers, not slots, so links between the sample's own officers go
// through this conversion; plain literals in the relation lists are officer numbers already.
constexpr std::uint16_t number(int slot)
{
    return static_cast<std::uint16_t>(officerOfSlot(slot));
}

// Fills the list from entry 0 and leaves the entries after the last given one alone, so they keep
// the kNoOfficer from the constructor. Nothing here checks the length: `who` must not hold more
// than kRelationEntries numbers.
void setOfficers(OfficerRecord rec, const Field& list, std::initializer_list<std::uint16_t> who)
{
    int entry = 0;
    for (std::uint16_t n : who) {
        writeU16(rec, relationEntry(list, entry++), n);
    }
}

} // namespace

OfficerFileBuilder::OfficerFileBuilder(std::uint32_t seed) : data_(kMinimumFileSize)
{
    // The standard fixes the output sequence of mt19937, so one seed gives the same bytes on every
    // platform. Each byte takes one draw, so changing the size or order of the fills shifts all
    // random bytes after that point.
    std::mt19937 random(seed);
    auto fill = [&](std::span<std::uint8_t> bytes) {
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(random() & 0xFF);
        }
    };
    fill(std::span(data_).first(kHeaderSize));
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        OfficerRecord rec = record(slot);
        // The random fill comes before the field writes below, so a fixed value wins wherever the
        // two might touch the same byte.
        for (const Range& r : preserved) {
            fill(rec.subspan(r.offset, r.size));
        }
        // The game leaves a zero after each name.
        for (const Field* name : {&familyName, &givenName, &styleName}) {
            // offset + size is the first byte past the name field, so setText, which stays inside
            // the field, never overwrites this zero.
            rec[name->offset + name->size] = 0;
        }
        // The buffer starts zeroed, and zero would read as officer 0, so "none" has to be written
        // out.
        for (const Field& f : kOfficerFields) {
            writeU16(rec, f, kNoOfficer);
        }
        for (int i = 0; i < kRelationEntries; ++i) {
            writeU16(rec, relationEntry(likedOfficers, i), kNoOfficer);
            writeU16(rec, relationEntry(dislikedOfficers, i), kNoOfficer);
        }
        // Cycles through 785..814: slot 1 gets 785, slot 30 gets 814 and slot 31 starts again at
        // 785.
        writeU16(rec, portrait, static_cast<std::uint16_t>(785 + (slot - 1) % 30));
        writeU16(rec, debutYear, 200);
        writeU16(rec, birthYear, 180);
        writeU16(rec, deathYear, 250);
        // Each slot starts with a bloodline of its own, so no two officers are related until a
        // builder says so.
        writeU16(rec, bloodline, static_cast<std::uint16_t>(slot));
        writeU8(rec, generation, 1);
        // Stays within 0..149; slot 150 wraps to 0.
        writeU8(rec, compatibility, static_cast<std::uint8_t>(slot % 150));
        for (const Field& f : kAbilities) {
            writeU8(rec, f, 50);
        }
        for (const Field& f : kAptitudes) {
            writeU8(rec, f, 1);
        }
        writeU8(rec, skill, 255);
        writeU8(rec, voice, static_cast<std::uint8_t>(slot % 8));
        writeU8(rec, tone, static_cast<std::uint8_t>(slot % 16));
        writeU8(rec, righteousness, 2);
        writeU8(rec, ambition, 2);
        for (const Field& f : kLooks) {
            writeU8(rec, f, static_cast<std::uint8_t>(slot % 20));
        }
    }
}

// Returns a view into data_, not a copy: writes through it change the file directly, and it must
// not outlive the builder's buffer. Slots 0 and 151 throw.
OfficerRecord OfficerFileBuilder::record(int slot)
{
    if (slot < 1 || slot > kSlotCount) {
        throw std::out_of_range("slot outside 1..150");
    }
    // The record offset is counted from the end of the header, hence the added kHeaderSize.
    return OfficerRecord(data_.data() + kHeaderSize + recordOffsetInImage(slot), kRecordSize);
}

void OfficerFileBuilder::setText(int slot, const Field& field, const QByteArray& gameBytes)
{
    std::span<std::uint8_t> bytes = bytesOf(record(slot), field);
    // Clearing the whole field first keeps the tail of a longer earlier text from showing behind a
    // shorter new one.
    std::fill(bytes.begin(), bytes.end(), 0);
    // The cut counts bytes, not characters. A text that fills the field exactly has no terminating
    // zero inside it.
    std::copy_n(gameBytes.constBegin(), std::min<std::size_t>(bytes.size(), gameBytes.size()),
                bytes.begin());
}

// Makes a deep copy, so later changes to the builder do not reach an array already handed out.
QByteArray OfficerFileBuilder::bytes() const
{
    return QByteArray(reinterpret_cast<const char*>(data_.data()),
                      static_cast<qsizetype>(data_.size()));
}

void OfficerFileBuilder::writeTo(const QString& path) const
{
    // mkpath creates missing parent folders as well and accepts a folder that already exists.
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeWhole(path, bytes());
}

// Converts in two steps, Unicode to GBK and GBK to the game's code, then maps the result back to
// prove that nothing was lost.
QByteArray toGameText(const CodeTables& tables, const QString& text)
{
    const GbkEncoding gbk = toGbk(text);
    if (!gbk.ok()) {
        throw std::runtime_error(("not in GBK: " + gbk.unencodable).toStdString());
    }
    QByteArray game = tables.gbkToJis(gbk.bytes);
    // Compares GBK bytes with GBK bytes, which catches a character that has no entry of its own in
    // the tables or shares one with another character.
    if (tables.jisToGbk(game) != gbk.bytes) {
        throw std::runtime_error(("does not survive the code tables: " + text).toStdString());
    }
    return game;
}

OfficerFileBuilder buildSampleOfficerFile(const CodeTables& tables)
{
    // A fixed seed keeps the random bytes, and so the whole file, the same from run to run.
    OfficerFileBuilder file(850);
    for (const NamedOfficer& o : kNamed) {
        // A view of the same bytes that setText changes through the slot number, so both ways of
        // writing can be mixed freely.
        OfficerRecord rec = file.record(o.slot);
        file.setText(o.slot, familyName, toGameText(tables, QString::fromUtf8(o.family)));
        file.setText(o.slot, givenName, toGameText(tables, QString::fromUtf8(o.given)));
        file.setText(o.slot, styleName, toGameText(tables, QString::fromUtf8(o.style)));
        writeU16(rec, portrait, o.portrait);
        writeU8(rec, sex, o.sex);
        writeU16(rec, debutYear, o.years[0]);
        writeU16(rec, birthYear, o.years[1]);
        writeU16(rec, deathYear, o.years[2]);
        for (std::size_t i = 0; i < kAbilities.size(); ++i) {
            writeU8(rec, kAbilities[i], o.abilities[i]);
            writeU8(rec, kGrowths[i], o.growths[i]);
        }
        for (std::size_t i = 0; i < kAptitudes.size(); ++i) {
            writeU8(rec, kAptitudes[i], o.aptitudes[i]);
        }
        writeU8(rec, skill, o.skill);
        writeU8(rec, debateSkills, o.debateSkills);
        // From here the remainders spread varied but repeatable values over the officers. Slot 12,
        // for example, gets debateTopic 0, righteousness 2, ambition 14 % 5 = 4 and personality 0.
        writeU8(rec, debateTopic, static_cast<std::uint8_t>(o.slot % 3));
        writeU8(rec, righteousness, static_cast<std::uint8_t>(o.slot % 5));
        writeU8(rec, ambition, static_cast<std::uint8_t>((o.slot + 2) % 5));
        writeU8(rec, recruitPreference, static_cast<std::uint8_t>(o.slot % 5));
        writeU8(rec, personality, static_cast<std::uint8_t>(o.slot % 4));
        writeU8(rec, hanAttitude, static_cast<std::uint8_t>(o.slot % 3));
        writeU8(rec, strategy, static_cast<std::uint8_t>(o.slot % 4));
        writeU8(rec, homeAttachment, static_cast<std::uint8_t>((o.slot + 1) % 3));
        writeU8(rec, weaponLeft, static_cast<std::uint8_t>(o.slot % 7));
        writeU8(rec, weaponRight, static_cast<std::uint8_t>(o.slot % 5));
        writeU8(rec, horse, static_cast<std::uint8_t>(o.slot % 4));
        writeU8(rec, commitMarker, 8);
    }

    // A family: 秦岚 and 苏婉 are married, 秦朗 is their son.
    OfficerRecord qinLan = file.record(1);
    OfficerRecord suWan = file.record(2);
    OfficerRecord qinLang = file.record(12);
    // A marriage is stored on both sides, while parents are stored on the child alone.
    writeU16(qinLan, spouse, number(2));
    writeU16(suWan, spouse, number(1));
    writeU16(qinLang, father, number(1));
    writeU16(qinLang, mother, number(2));
    // Copied from the father's record, where the constructor put 1, so it replaces the son's own
    // 12 and puts both in one bloodline.
    writeU16(qinLang, bloodline, readU16(qinLan, bloodline));
    writeU8(qinLang, generation, 2);
    // Liked and disliked officers, among our own and the game's officers (numbers below 850).
    setOfficers(qinLan, likedOfficers, {number(3), number(5), 17});
    setOfficers(qinLan, dislikedOfficers, {number(8)});
    setOfficers(suWan, likedOfficers, {number(6), number(10)});
    setOfficers(file.record(6), dislikedOfficers, {number(8), 226, 331});
    // Includes 0 and 849, the lowest and highest of the numbers below 850; the 0 here is a real
    // officer, not an empty entry.
    setOfficers(file.record(9), likedOfficers, {number(5), number(11), number(150), 0, 849});
    // Three sworn siblings.
    const std::array sworn{5, 11, 150};
    for (std::size_t i = 0; i < sworn.size(); ++i) {
        OfficerRecord rec = file.record(sworn[i]);
        // Each sibling names the other two by stepping round the ring: slot 5 gets 11 and 150,
        // slot 11 gets 150 and 5, slot 150 gets 5 and 11.
        writeU16(rec, swornSibling1, number(sworn[(i + 1) % 3]));
        writeU16(rec, swornSibling2, number(sworn[(i + 2) % 3]));
    }
    // Two scholars of one compatibility.
    writeU8(file.record(3), compatibility, 40);
    // Replaces the constructor's slot-based values, which would have been 3 and 4 and so differed.
    writeU8(file.record(4), compatibility, 40);
    writeU16(file.record(3), compatibleOfficer, number(4));
    writeU16(file.record(4), compatibleOfficer, number(3));

    // The line break inside this text goes through the tables and the round-trip check like the
    // other characters.
    file.setText(1, biography, toGameText(tables, QString::fromUtf8(kBiographyQin)));
    file.setText(3, biography, toGameText(tables, QString::fromUtf8(kBiographySima)));
    return file;
}

} // namespace veltrane::sample
