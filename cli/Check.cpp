/*
 * Turns the bytes of one officer file into lines of text, one for each problem found. fileProblems
 * judges the length, copies the records into the caller's OfficerFile and then walks the slots
 * and, within each, the table of field meanings. The kind of a field picks its test: a value
 * against its list, a reference against the slot it points to, or a text against the code tables
 * through checkText. Officer names are converted when a line first needs one.
 */
#include "cli/Check.h"

#include <algorithm>
#include <cstring>

#include "officerfile/FieldMeaning.h"
#include "officerfile/OfficerFile.h"
#include "officerfile/OfficerText.h"
#include "officerfile/RosterNames.h"
#include "textconv/CodeTables.h"

namespace veltrane::cli {

namespace {

// The first byte of the family name decides, so a record with other bytes set but no family name
// counts as unnamed.
bool isNamed(ConstOfficerRecord rec)
{
    return rec[familyName.offset] != 0;
}

// The game codes in a text field that no table entry shows and gives back: typed again, each
// would be stored as another code or as two spaces.
QStringList unshownCodes(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    // Each code is listed once, in the order of its first appearance, however often the field
    // repeats it.
    QStringList codes;
    for (std::size_t i = 0; i + 1 < field.size(); ++i) {
        if (!isLeadByte(field[i]) || field[i + 1] == 0) {
            continue;
        }
        // The lead byte is the high half: the bytes 8E 71 give the code 0x8E71.
        const auto code = std::uint16_t(field[i] << 8 | field[i + 1]);
        const std::uint16_t gbk = tables.forward(code);
        if (gbk == kBlankEntry || tables.reverse(gbk) != code) {
            const QString text = QString::number(code, 16).toUpper();
            if (!codes.contains(text)) {
                codes.append(text);
            }
        }
        // Steps over the trail byte as well, which could otherwise be taken for the lead byte of a
        // pair that is not there.
        ++i;
    }
    return codes;
}

// `who` is a callable rather than a string, so the name is converted after a field has failed its
// test.
template <class Who>
void checkText(QStringList& out, Who who, ConstOfficerRecord rec, const FieldMeaning& m,
               const CodeTables& tables)
{
    const auto field = bytesOf(rec, m.field);
    if (m.kind == Meaning::Biography ? biographyKeepsBytes(field, tables)
                                     : nameKeepsBytes(field, tables)) {
        return;
    }
    const QStringList codes = unshownCodes(field, tables);
    if (!codes.isEmpty()) {
        out.append(QStringLiteral("%1：“%2”中有码表无法显示的字（游戏编码 %3），重新输入会丢失")
                       .arg(who(), m.label.toString(), codes.join(QLatin1Char(' '))));
    } else {
        out.append(QStringLiteral("%1：“%2”重新输入后存入的字节会与现在不同")
                       .arg(who(), m.label.toString()));
    }
}

} // namespace

QStringList fileProblems(const QByteArray& bytes, const CodeTables& tables, OfficerFile& file)
{
    // A file that is too short returns at once with that one line and leaves `file` as it was. The
    // return must stay ahead of the copy below, which reads kHeaderSize + kImageSize bytes from
    // the input.
    QStringList out;
    const qsizetype usual = qsizetype(kMinimumFileSize);
    if (bytes.size() < usual) {
        out.append(
            QStringLiteral("文件只有 %1 字节，短于新武将档（%2 字节），游戏和编辑器都无法读取")
                .arg(bytes.size())
                .arg(usual));
        return out;
    }
    if (bytes.size() > usual) {
        out.append(QStringLiteral("文件有 %1 字节，比通常的新武将档（%2 字节）多 %3 字节")
                       .arg(bytes.size())
                       .arg(usual)
                       .arg(bytes.size() - usual));
    }
    std::memcpy(file.bytes().data(), bytes.constData() + kHeaderSize, kImageSize);
    // Only an officer with a problem is named, so names are converted as they are needed.
    const RosterLookup roster(file, tables);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        if (!isNamed(rec)) {
            continue;
        }
        // A null string means the name is not converted yet; later problems of the same slot reuse
        // it.
        QString named;
        const auto who = [&] {
            if (named.isNull()) {
                named = roster.numbered(officerOfSlot(slot));
            }
            return named;
        };
        for (const FieldMeaning& m : kFieldMeanings) {
            switch (m.kind) {
            case Meaning::Choice:
            case Meaning::Skill:
            case Meaning::Aptitude:
                if (itemOfValue(m, storedValue(rec, m)) < 0) {
                    out.append(QStringLiteral("%1：“%2”的值 %3 不在列表中")
                                   .arg(who(), m.label.toString())
                                   .arg(storedValue(rec, m)));
                }
                break;
            case Meaning::Officer: {
                const int value = storedValue(rec, m);
                if (itemOfValue(m, value) < 0) {
                    // The order of the tests matters: the slot is looked up once the value is
                    // known to be a custom officer's number, as other officers have no record
                    // here.
                    out.append(QStringLiteral("%1：“%2”的值 %3 不是武将编号")
                                   .arg(who(), m.label.toString())
                                   .arg(value));
                } else if (isCustomOfficer(value) && !isNamed(file.record(slotOfOfficer(value)))) {
                    out.append(QStringLiteral("%1：“%2”指向空的武将位置 %3")
                                   .arg(who(), m.label.toString())
                                   .arg(value));
                }
                break;
            }
            case Meaning::Name:
            case Meaning::Biography:
                checkText(out, who, rec, m, tables);
                break;
            default:
                break;
            }
        }
    }
    return out;
}

} // namespace veltrane::cli
