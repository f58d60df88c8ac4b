// The record layout held against the file format's field table, row by row.
#include <string_view>

#include <gtest/gtest.h>

#include "core/officerfile/OfficerRecord.h"

using namespace veltrane;

namespace {

// Checks the record's field list against a hand-copied table, then the size arithmetic of the file
// and the byte order of stored numbers. Fields are matched by name, so the two lists may differ in
// order. The names in the table are all different, so equal counts together with every name found
// leave no room for an extra field in allFields.
struct Expected
{
    std::string_view name;
    int offset;
    int size;
};

// Transcribed from the format's description of the 757-byte record.
constexpr Expected kFormatTable[] = {
    {"familyName", 0, 4},
    {"givenName", 5, 4},
    {"styleName", 10, 4},
    {"portrait", 53, 2},
    {"sex", 55, 1},
    {"debutYear", 56, 2},
    {"birthYear", 58, 2},
    {"deathYear", 60, 2},
    {"bloodline", 63, 2},
    {"father", 65, 2},
    {"mother", 67, 2},
    {"generation", 69, 1},
    {"spouse", 70, 2},
    {"compatibility", 74, 1},
    {"likedOfficers", 75, 10},
    {"dislikedOfficers", 85, 10},
    {"commitMarker", 100, 1},
    {"spearAptitude", 107, 1},
    {"halberdAptitude", 108, 1},
    {"crossbowAptitude", 109, 1},
    {"cavalryAptitude", 110, 1},
    {"siegeAptitude", 111, 1},
    {"navyAptitude", 112, 1},
    {"leadership", 113, 1},
    {"war", 114, 1},
    {"intelligence", 115, 1},
    {"politics", 116, 1},
    {"charm", 117, 1},
    {"leadershipGrowth", 118, 1},
    {"warGrowth", 119, 1},
    {"intelligenceGrowth", 120, 1},
    {"politicsGrowth", 121, 1},
    {"charmGrowth", 122, 1},
    {"skill", 124, 1},
    {"debateTopic", 125, 1},
    {"righteousness", 126, 1},
    {"ambition", 127, 1},
    {"recruitPreference", 128, 1},
    {"personality", 129, 1},
    {"voice", 130, 1},
    {"tone", 131, 1},
    {"hanAttitude", 132, 1},
    {"strategy", 133, 1},
    {"homeAttachment", 134, 1},
    {"hat", 136, 1},
    {"face", 137, 1},
    {"coat", 138, 1},
    {"cloak", 139, 1},
    {"bracer", 140, 1},
    {"boots", 141, 1},
    {"quiver", 142, 1},
    {"look8", 143, 1},
    {"weaponLeft", 144, 1},
    {"weaponRight", 145, 1},
    {"horse", 146, 1},
    {"debateSkills", 148, 1},
    {"biography", 152, 500},
    {"swornSibling1", 735, 2},
    {"swornSibling2", 737, 2},
    {"compatibleOfficer", 739, 2},
};

} // namespace

TEST(RecordLayout, EveryFieldHasTheOffsetAndWidthOfTheFormat)
{
    // An assert, since with unequal counts a field could be missing from the table without the
    // loop below noticing.
    ASSERT_EQ(std::size(kFormatTable), allFields.size());
    for (const Expected& e : kFormatTable) {
        const Field* found = nullptr;
        for (const Field& f : allFields) {
            if (f.name == e.name) {
                found = &f;
            }
        }
        EXPECT_NE(found, nullptr) << e.name;
        // EXPECT_NE records the failure and runs on, so the null pointer has to be skipped here;
        // the other fields are still compared.
        if (!found) {
            continue;
        }
        EXPECT_EQ(found->offset, e.offset) << e.name;
        EXPECT_EQ(found->size, e.size) << e.name;
    }
}

TEST(RecordLayout, FileGeometry)
{
    // 150 records of 757 bytes make 113550; the smallest accepted file is 90 bytes longer.
    EXPECT_EQ(kImageSize, 113550u);
    EXPECT_EQ(kMinimumFileSize, 113640u);
    EXPECT_EQ(recordOffsetInImage(1), 0u);
    // Slots count from 1, so the last record starts at 757 * 149 = 112793 and ends exactly at the
    // image size.
    EXPECT_EQ(recordOffsetInImage(150), 757u * 149);
    EXPECT_EQ(slotOfOfficer(850), 1);
    EXPECT_EQ(officerOfSlot(150), 999);
}

TEST(RecordLayout, NumbersAreLittleEndian)
{
    std::array<std::uint8_t, kRecordSize> bytes{};
    // The record writes through to this array, which is why the raw bytes can be checked after
    // each write.
    OfficerRecord rec(bytes);
    writeU16(rec, father, 0x1234);
    EXPECT_EQ(bytes[65], 0x34);
    EXPECT_EQ(bytes[66], 0x12);
    EXPECT_EQ(readU16(rec, father), 0x1234);
    // Entry 4 is the last of five two-byte entries: 85 + 4 * 2 = 93.
    writeU16(rec, relationEntry(dislikedOfficers, 4), kNoOfficer);
    EXPECT_EQ(bytes[93], 0xFF);
    EXPECT_EQ(bytes[94], 0xFF);
}
