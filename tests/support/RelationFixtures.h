// Officer files for the relations window: a small family whose every link is known, and the
// busiest picture a player makes, 150 named officers with 300 links.
#pragma once

#include <QString>

#include "core/officerfile/OfficerFile.h"
#include "core/textconv/CodeTables.h"
#include "tools/sample/SampleOfficers.h"

namespace veltrane::test {

inline OfficerFile imageOfBytes(const QByteArray& bytes)
{
    OfficerFile file;
    std::copy(bytes.begin() + qsizetype(kHeaderSize),
              bytes.begin() + qsizetype(kHeaderSize + kImageSize), file.bytes().begin());
    return file;
}

inline void nameOfficer(sample::OfficerFileBuilder& b, const CodeTables& tables, int slot,
                        const QString& family, const QString& given, int sexValue, int born)
{
    b.setText(slot, familyName, sample::toGameText(tables, family));
    b.setText(slot, givenName, sample::toGameText(tables, given));
    OfficerRecord rec = b.record(slot);
    writeU8(rec, sex, std::uint8_t(sexValue));
    writeU16(rec, birthYear, std::uint16_t(born));
    writeU16(rec, debutYear, std::uint16_t(born + 16));
    writeU16(rec, deathYear, std::uint16_t(born + 55));
}

// 秦岚 (850) and 苏婉 (851) are married; 秦朗 (852) is their son and the father of 秦雪 (853),
// whose mother is the game's officer 17. 韩烈 (854) takes 秦岚 for a sworn brother, who does not
// take him; 苏婉 likes 韩烈, 秦朗 has 韩烈's compatibility (韩烈 not his), and 韩烈 dislikes slot
// 11, which has no officer. Slot s has portrait 2s.
inline OfficerFile relationsFamily(const CodeTables& tables)
{
    sample::OfficerFileBuilder b(5);
    const struct
    {
        int slot;
        const char* family;
        const char* given;
        int sex;
        int born;
    } officers[] = {{1, "秦", "岚", 0, 170},
                    {2, "苏", "婉", 1, 172},
                    {3, "秦", "朗", 0, 195},
                    {4, "秦", "雪", 1, 215},
                    {5, "韩", "烈", 0, 171}};
    for (const auto& o : officers) {
        nameOfficer(b, tables, o.slot, QString::fromUtf8(o.family), QString::fromUtf8(o.given),
                    o.sex, o.born);
        writeU16(b.record(o.slot), portrait, std::uint16_t(2 * o.slot));
    }
    const auto refer = [&](int slot, const Field& f, int number) {
        writeU16(b.record(slot), f, std::uint16_t(number));
    };
    refer(1, spouse, 851);
    refer(2, spouse, 850);
    refer(2, relationEntry(likedOfficers, 0), 854);
    refer(3, father, 850);
    refer(3, mother, 851);
    refer(3, compatibleOfficer, 854);
    refer(4, father, 852);
    refer(4, mother, 17);
    refer(5, swornSibling1, 850);
    refer(5, relationEntry(dislikedOfficers, 0), 860);
    return imageOfBytes(b.bytes());
}

// 50 families of father, mother and child: 50 marriages, 100 parent links, the fathers and the
// children of families 2k and 2k + 1 sworn brothers (25) and of one compatibility (25), each
// mother liking the next family's father (50) and each child disliking the child two families on
// (50): 150 officers, 300 links, not one warning.
inline OfficerFile busyRelations(const CodeTables& tables)
{
    sample::OfficerFileBuilder b(7);
    const QString families = QStringLiteral("张王李赵刘陈杨黄吴周");
    const QString givens = QStringLiteral("文武安平康宁德义仁忠信勇智明远");
    const auto number = [](int slot) { return std::uint16_t(officerOfSlot(slot)); };
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const int member = (slot - 1) % 3;
        const int family = (slot - 1) / 3;
        const int head = slot - member;
        const int born = 160 + family % 20 + (member == 2 ? 25 : member);
        nameOfficer(b, tables, slot, families.mid((slot - 1) / 15, 1),
                    givens.mid((slot - 1) % 15, 1), member == 1 ? 1 : 0, born);
        OfficerRecord rec = b.record(slot);
        if (member < 2) {
            writeU16(rec, spouse, number(head + 1 - member));
        } else {
            writeU16(rec, father, number(head));
            writeU16(rec, mother, number(head + 1));
            writeU16(rec, compatibleOfficer, number(3 * (family ^ 1) + 3));
            writeU8(rec, compatibility, std::uint8_t(family / 2));
            writeU16(rec, relationEntry(dislikedOfficers, 0), number(3 * ((family + 2) % 50) + 3));
        }
        if (member == 0) {
            writeU16(rec, swornSibling1, number(3 * (family ^ 1) + 1));
        }
        if (member == 1) {
            writeU16(rec, relationEntry(likedOfficers, 0), number(3 * ((family + 1) % 50) + 1));
        }
    }
    return imageOfBytes(b.bytes());
}

} // namespace veltrane::test
