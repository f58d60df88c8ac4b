// The byte layout of MakeData.s11 and of one 757-byte officer record. This header owns every
// offset: everything else addresses the record through the Field constants below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace veltrane {

// Record data starts right after the header, so file byte 90 is byte 0 of the image. Offsets in
// this header count from the image or the record, not from the file.
inline constexpr std::size_t kHeaderSize = 90;
inline constexpr std::size_t kRecordSize = 757;
inline constexpr int kSlotCount = 150;
inline constexpr std::size_t kImageSize = kRecordSize * kSlotCount;       // 113,550
// A file may be longer than this; the bytes from 113,640 on are the tail, which the image does not
// hold.
inline constexpr std::size_t kMinimumFileSize = kHeaderSize + kImageSize; // 113,640
// The largest file taken for an officer file, well over the game's own: anything far larger is
// another file, whose stamp and backup would each read and copy all of it. The open refuses it,
// and a backup longer than it is no backup.
inline constexpr std::int64_t kMaximumFileSize = 1024 * 1024;

// These are the numbers of slots 1 and 150; slotOfOfficer and officerOfSlot rely on the same
// pairing.
inline constexpr int kFirstOfficerNumber = 850;
inline constexpr int kLastOfficerNumber = 999;
// Lies outside 850..999, so isCustomOfficer is false for it and it must not be turned into a slot.
inline constexpr std::uint16_t kNoOfficer = 0xFFFF;

using OfficerRecord = std::span<std::uint8_t, kRecordSize>;
using ConstOfficerRecord = std::span<const std::uint8_t, kRecordSize>;

// Officer fields hold two-byte officer numbers, one or several in a row; Bits is a byte of
// separate flags.
enum class Kind : std::uint8_t { U8, U16, Text, Officer, Bits };

// Describes a place in the record and holds no data. The accessors below check neither kind nor
// size, so the caller has to pick the one that fits the field.
struct Field
{
    std::string_view name; // the field's name, as the rest of the code uses it
    std::uint16_t offset;  // from the record's first byte
    std::uint16_t size;    // bytes
    Kind kind;
};

// clang-format off
inline constexpr Field familyName        {"familyName",          0,   4, Kind::Text};
// Each name field has four bytes, room for two double-byte characters, and the byte after it (4, 9
// and 14) is in `preserved`. A full name therefore has no zero inside its field, and readers must
// stop at the field's size.
inline constexpr Field givenName         {"givenName",           5,   4, Kind::Text};
inline constexpr Field styleName         {"styleName",          10,   4, Kind::Text};
inline constexpr Field portrait          {"portrait",           53,   2, Kind::U16};
inline constexpr Field sex               {"sex",                55,   1, Kind::U8};
inline constexpr Field debutYear         {"debutYear",          56,   2, Kind::U16};
inline constexpr Field birthYear         {"birthYear",          58,   2, Kind::U16};
inline constexpr Field deathYear         {"deathYear",          60,   2, Kind::U16};
inline constexpr Field bloodline         {"bloodline",          63,   2, Kind::U16};
inline constexpr Field father            {"father",             65,   2, Kind::Officer};
inline constexpr Field mother            {"mother",             67,   2, Kind::Officer};
inline constexpr Field generation        {"generation",         69,   1, Kind::U8};
inline constexpr Field spouse            {"spouse",             70,   2, Kind::Officer};
inline constexpr Field compatibility     {"compatibility",      74,   1, Kind::U8};
// Five two-byte entries in a row. readU16 on the whole list reads only the first; relationEntry
// gives a Field for each.
inline constexpr Field likedOfficers     {"likedOfficers",      75,  10, Kind::Officer};
inline constexpr Field dislikedOfficers  {"dislikedOfficers",   85,  10, Kind::Officer};
inline constexpr Field commitMarker      {"commitMarker",      100,   1, Kind::U8};
inline constexpr Field spearAptitude     {"spearAptitude",     107,   1, Kind::U8};
inline constexpr Field halberdAptitude   {"halberdAptitude",   108,   1, Kind::U8};
inline constexpr Field crossbowAptitude  {"crossbowAptitude",  109,   1, Kind::U8};
inline constexpr Field cavalryAptitude   {"cavalryAptitude",   110,   1, Kind::U8};
inline constexpr Field siegeAptitude     {"siegeAptitude",     111,   1, Kind::U8};
inline constexpr Field navyAptitude      {"navyAptitude",      112,   1, Kind::U8};
inline constexpr Field leadership        {"leadership",        113,   1, Kind::U8};
inline constexpr Field war               {"war",               114,   1, Kind::U8};
inline constexpr Field intelligence      {"intelligence",      115,   1, Kind::U8};
inline constexpr Field politics          {"politics",          116,   1, Kind::U8};
inline constexpr Field charm             {"charm",             117,   1, Kind::U8};
inline constexpr Field leadershipGrowth  {"leadershipGrowth",  118,   1, Kind::U8};
inline constexpr Field warGrowth         {"warGrowth",         119,   1, Kind::U8};
inline constexpr Field intelligenceGrowth{"intelligenceGrowth",120,   1, Kind::U8};
inline constexpr Field politicsGrowth    {"politicsGrowth",    121,   1, Kind::U8};
inline constexpr Field charmGrowth       {"charmGrowth",       122,   1, Kind::U8};
inline constexpr Field skill             {"skill",             124,   1, Kind::U8};
inline constexpr Field debateTopic       {"debateTopic",       125,   1, Kind::U8};
inline constexpr Field righteousness     {"righteousness",     126,   1, Kind::U8};
inline constexpr Field ambition          {"ambition",          127,   1, Kind::U8};
inline constexpr Field recruitPreference {"recruitPreference", 128,   1, Kind::U8};
inline constexpr Field personality       {"personality",       129,   1, Kind::U8};
inline constexpr Field voice             {"voice",             130,   1, Kind::U8};
inline constexpr Field tone              {"tone",              131,   1, Kind::U8};
inline constexpr Field hanAttitude       {"hanAttitude",       132,   1, Kind::U8};
inline constexpr Field strategy          {"strategy",          133,   1, Kind::U8};
inline constexpr Field homeAttachment    {"homeAttachment",    134,   1, Kind::U8};
inline constexpr Field hat               {"hat",               136,   1, Kind::U8};
inline constexpr Field face              {"face",              137,   1, Kind::U8};
inline constexpr Field coat              {"coat",              138,   1, Kind::U8};
inline constexpr Field cloak             {"cloak",             139,   1, Kind::U8};
inline constexpr Field bracer            {"bracer",            140,   1, Kind::U8};
inline constexpr Field boots             {"boots",             141,   1, Kind::U8};
inline constexpr Field quiver            {"quiver",            142,   1, Kind::U8};
inline constexpr Field look8             {"look8",             143,   1, Kind::U8};
inline constexpr Field weaponLeft        {"weaponLeft",        144,   1, Kind::U8};
inline constexpr Field weaponRight       {"weaponRight",       145,   1, Kind::U8};
inline constexpr Field horse             {"horse",             146,   1, Kind::U8};
// debateSkillMasks covers the upper five bits. The lower three have no mask, and since `preserved`
// works in whole bytes it does not cover them: writing this byte sets them too.
inline constexpr Field debateSkills      {"debateSkills",      148,   1, Kind::Bits};
// Fills bytes 152..651, two halves of kBiographyHalf.
inline constexpr Field biography         {"biography",         152, 500, Kind::Text};
inline constexpr Field swornSibling1     {"swornSibling1",     735,   2, Kind::Officer};
inline constexpr Field swornSibling2     {"swornSibling2",     737,   2, Kind::Officer};
inline constexpr Field compatibleOfficer {"compatibleOfficer", 739,   2, Kind::Officer};
// clang-format on

inline constexpr std::array allFields{
    familyName,
    givenName,
    styleName,
    portrait,
    sex,
    debutYear,
    birthYear,
    deathYear,
    bloodline,
    father,
    mother,
    generation,
    spouse,
    compatibility,
    likedOfficers,
    dislikedOfficers,
    commitMarker,
    spearAptitude,
    halberdAptitude,
    crossbowAptitude,
    cavalryAptitude,
    siegeAptitude,
    navyAptitude,
    leadership,
    war,
    intelligence,
    politics,
    charm,
    leadershipGrowth,
    warGrowth,
    intelligenceGrowth,
    politicsGrowth,
    charmGrowth,
    skill,
    debateTopic,
    righteousness,
    ambition,
    recruitPreference,
    personality,
    voice,
    tone,
    hanAttitude,
    strategy,
    homeAttachment,
    hat,
    face,
    coat,
    cloak,
    bracer,
    boots,
    quiver,
    look8,
    weaponLeft,
    weaponRight,
    horse,
    debateSkills,
    biography,
    swornSibling1,
    swornSibling2,
    compatibleOfficer,
};

// A run of `size` bytes from `offset`: Range{15, 38} covers 15..52, and portrait follows at 53.
struct Range
{
    std::uint16_t offset;
    std::uint16_t size;
};

// The bytes the editor never interprets; a commit leaves every one of them as loaded.
inline constexpr std::array preserved{
    Range{4, 1},   Range{9, 1},   Range{14, 1},   Range{15, 38},  Range{62, 1},
    Range{72, 2},  Range{95, 5},  Range{101, 6},  Range{123, 1},  Range{135, 1},
    Range{147, 1}, Range{149, 3}, Range{652, 83}, Range{741, 16},
};

// Entries of likedOfficers / dislikedOfficers.
inline constexpr int kRelationEntries = 5;
// `entry` runs from 0 to kRelationEntries - 1 and is not checked. Entry 4 of likedOfficers is at
// 75 + 8 = 83; entry 5 would be 85, the first of dislikedOfficers. The cast is needed because the
// sum is an int, which braces would refuse to narrow.
inline constexpr Field relationEntry(const Field& list, int entry)
{
    return Field{list.name, static_cast<std::uint16_t>(list.offset + 2 * entry), 2, Kind::Officer};
}

// The biography is walked in two halves of 250 positions each.
inline constexpr std::size_t kBiographyHalf = 250;

// Debate skills, top check box first.
inline constexpr std::array<std::uint8_t, 5> debateSkillMasks{0x08, 0x10, 0x20, 0x40, 0x80};

namespace detail {
// Counts how many fields and ranges claim each byte of the record. It runs at compile time, so a
// slip in the layout stops the build.
constexpr bool tilesRecordExactly()
{
    std::array<int, kRecordSize> owners{};
    auto mark = [&](std::size_t offset, std::size_t size) {
        for (std::size_t i = offset; i < offset + size; ++i) {
            // Tested before the increment: an index past the array is no constant expression, and
            // returning false lets the assertion fail with its own message.
            if (i >= kRecordSize) {
                return false;
            }
            ++owners[i];
        }
        return true;
    };
    for (const Field& f : allFields) {
        if (!mark(f.offset, f.size)) {
            return false;
        }
    }
    for (const Range& r : preserved) {
        if (!mark(r.offset, r.size)) {
            return false;
        }
    }
    for (int n : owners) {
        // 0 is a byte nobody claims, 2 an overlap. A biography of 501 bytes would claim byte 652 a
        // second time, beside Range{652, 83}.
        if (n != 1) {
            return false;
        }
    }
    return true;
}
} // namespace detail

// Giving a preserved byte a meaning takes two edits: cut it out of `preserved` and add the new
// Field to allFields. A Field constant missing from allFields is not checked here.
static_assert(detail::tilesRecordExactly(),
              "fields and preserved ranges must cover bytes 0..756 exactly once");

// Little-endian access; the only way the program reads or writes a number in a record.
inline std::uint8_t readU8(ConstOfficerRecord rec, const Field& f)
{
    return rec[f.offset];
}
inline void writeU8(OfficerRecord rec, const Field& f, std::uint8_t v)
{
    rec[f.offset] = v;
}
inline std::uint16_t readU16(ConstOfficerRecord rec, const Field& f)
{
    // Built from single bytes, so odd offsets such as portrait's 53 need no alignment and the
    // machine's byte order does not matter. Bytes 52 03 (hex) give 0x0352, which is 850.
    return static_cast<std::uint16_t>(rec[f.offset] | (rec[f.offset + 1] << 8));
}
inline void writeU16(OfficerRecord rec, const Field& f, std::uint16_t v)
{
    // Low byte first, the reverse of readU16: 999 is 0x03E7 and is stored as E7 03.
    rec[f.offset] = static_cast<std::uint8_t>(v & 0xFF);
    rec[f.offset + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Returns a view into the record, not a copy: writes through it change the record, and it must not
// outlive the buffer behind it. Offset plus size has to stay within 757, which the assertion
// proves for the fields in allFields.
inline std::span<std::uint8_t> bytesOf(OfficerRecord rec, const Field& f)
{
    return rec.subspan(f.offset, f.size);
}
inline std::span<const std::uint8_t> bytesOf(ConstOfficerRecord rec, const Field& f)
{
    return rec.subspan(f.offset, f.size);
}

// Slots count from 1, hence 849 and not 850: officer 850 is slot 1 and 999 is slot 150. The range
// is not checked, so isCustomOfficer has to hold for the number first.
inline constexpr int slotOfOfficer(int officerNumber)
{
    return officerNumber - 849;
}
// The inverse of slotOfOfficer; the 849 in both must change together.
inline constexpr int officerOfSlot(int slot)
{
    return slot + 849;
}
// Both ends belong to the range.
inline constexpr bool isCustomOfficer(int officerNumber)
{
    return officerNumber >= kFirstOfficerNumber && officerNumber <= kLastOfficerNumber;
}
// Slot 1 starts at 0 and slot 150 at 757 * 149 = 112,793, so its record ends exactly at
// kImageSize. The slot must be in 1..150: for 0 the cast would turn -1 into a huge unsigned
// number. The position in the file is kHeaderSize further on.
inline constexpr std::size_t recordOffsetInImage(int slot)
{
    return kRecordSize * static_cast<std::size_t>(slot - 1);
}

} // namespace veltrane
