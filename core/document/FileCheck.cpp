#include "core/document/FileCheck.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/RosterNames.h"
#include "core/officerfile/ValueCheck.h"

namespace veltrane {

namespace {

std::string_view ruleOf(ValueFault fault)
{
    switch (fault) {
    case ValueFault::NotInList:
        return "not-in-list";
    case ValueFault::NotAnOfficer:
        return "not-an-officer";
    case ValueFault::EmptySlot:
        return "empty-slot";
    case ValueFault::UnshownCodes:
        return "unshown-codes";
    case ValueFault::RetypeChanges:
        break;
    }
    return "retype-changes";
}

qsizetype rowOf(const FieldMeaning* m)
{
    return m == nullptr ? -1 : m - std::begin(kFieldMeanings);
}

// A choice of one byte (a list's item, a skill, an aptitude) has a problem by its value alone.
constexpr bool isByteChoice(const FieldMeaning& m)
{
    return m.field.size == 1 &&
           (m.kind == Meaning::Choice || m.kind == Meaning::Skill || m.kind == Meaning::Aptitude);
}

constexpr auto kByteChoices =
    meaningsWhere<[](const FieldMeaning& m) { return isChecked(m) && isByteChoice(m); }>();
// Their offsets in the record, read without going through the rows.
constexpr auto kByteChoiceOffsets = [] {
    std::array<std::size_t, kByteChoices.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = kByteChoices[i]->field.offset;
    }
    return out;
}();
// For each row of kByteChoices, the values valueProblem finds no problem in, asked of
// valueProblem once per value for the whole run: a check asks it of every such field of every
// officer of every file, where the value is nearly always one of them.
using CleanValues = std::array<std::bitset<256>, kByteChoices.size()>;
constexpr auto kOtherChecked = meaningsWhere<[](const FieldMeaning& m) {
    return isChecked(m) && !isByteChoice(m) && m.kind != Meaning::Officer;
}>();

const CleanValues& cleanByteChoices(const CodeTables& tables)
{
    static const CleanValues clean = [&tables] {
        CleanValues out;
        OfficerFile scratch;
        const OfficerRecord rec = scratch.record(1);
        for (std::size_t i = 0; i < kByteChoices.size(); ++i) {
            for (int v = 0; v < 256; ++v) {
                rec[kByteChoiceOffsets[i]] = std::uint8_t(v);
                out[i][std::size_t(v)] =
                    !valueProblem(scratch, rec, *kByteChoices[i], tables).has_value();
            }
        }
        return out;
    }();
    return clean;
}

// Where a problem's text goes: made a QString, or written in UTF-8 at the end of `*texts`.
Problem withText(Problem p, QString text, std::string* texts)
{
    if (texts == nullptr) {
        p.text = std::move(text);
    } else {
        const QByteArray bytes = text.toUtf8();
        p.utf8 = {std::uint32_t(texts->size()), std::uint32_t(bytes.size())};
        texts->append(bytes.constData(), std::size_t(bytes.size()));
    }
    return p;
}

std::vector<Problem> problems(const OfficerFile& file, const CodeTables& tables, std::string* texts)
{
    std::vector<Problem> out;
    // Only an officer with a problem is named, so names are converted as they are needed.
    const RosterLookup roster(file, tables);
    const CleanValues& clean = cleanByteChoices(tables);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        if (!isNamedOfficer(rec)) {
            continue;
        }
        const auto ask = [&](const FieldMeaning* m) {
            const auto problem = valueProblem(file, rec, *m, tables);
            // A reference to an empty slot is the health rule's row, which says the same.
            if (problem && problem->fault != ValueFault::EmptySlot) {
                out.push_back(withText(
                    {ruleOf(problem->fault), Severity::Error, slot, m, QString(), std::nullopt},
                    roster.numbered(officerOfSlot(slot)) + u'：' + problem->about(m->label),
                    texts));
            }
        };
        // In any order: the list is sorted by field below.
        for (std::size_t i = 0; i < kByteChoices.size(); ++i) {
            if (!clean[i][rec[kByteChoiceOffsets[i]]]) {
                ask(kByteChoices[i]);
            }
        }
        // A reference to an officer of the roster can only point at an empty slot, which is
        // left to the rule.
        for (const FieldMeaning* m : kOfficerMeanings) {
            const int value = m->field.size == 2 ? readU16(rec, m->field) : readU8(rec, m->field);
            if (itemOfValue(*m, value) < 0) {
                ask(m);
            }
        }
        for (const FieldMeaning* m : kOtherChecked) {
            ask(m);
        }
    }
    std::vector<Problem> rules =
        texts == nullptr ? officerWarnings(file, roster) : officerWarnings(file, roster, *texts);
    out.insert(out.end(), std::make_move_iterator(rules.begin()),
               std::make_move_iterator(rules.end()));
    // By slot and field; on a tie the value errors come first, then the rules in their table's
    // order, as they were added. The keys are sorted, not the problems, each moved once after.
    std::vector<std::uint64_t> keys(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        keys[i] = std::uint64_t(out[i].slot) << 48 | std::uint64_t(rowOf(out[i].field) + 1) << 32 |
                  std::uint64_t(i);
    }
    if (std::is_sorted(keys.begin(), keys.end())) {
        return out;
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Problem> sorted;
    sorted.reserve(out.size());
    for (const std::uint64_t k : keys) {
        sorted.push_back(std::move(out[std::size_t(k & 0xFFFFFFFF)]));
    }
    return sorted;
}

std::vector<Problem> problemsOfFile(const QByteArray& bytes, const CodeTables& tables,
                                    OfficerFile& file, std::string* texts)
{
    std::vector<Problem> out;
    const auto fileProblem = [&](std::string_view rule, QString text) {
        out.push_back(withText({rule, Severity::Error, 0, nullptr, QString(), std::nullopt},
                               std::move(text), texts));
    };
    const qsizetype usual = qsizetype(kMinimumFileSize);
    if (bytes.size() < usual) {
        fileProblem(
            "file-short",
            QStringLiteral("文件只有 %1 字节，短于新武将档（%2 字节），游戏和编辑器都无法读取")
                .arg(bytes.size())
                .arg(usual));
        return out;
    }
    if (bytes.size() > usual) {
        fileProblem("file-long",
                    QStringLiteral("文件有 %1 字节，比通常的新武将档（%2 字节）多 %3 字节")
                        .arg(bytes.size())
                        .arg(usual)
                        .arg(bytes.size() - usual));
    }
    std::memcpy(file.bytes().data(), bytes.constData() + kHeaderSize, kImageSize);
    std::vector<Problem> records = problems(file, tables, texts);
    out.insert(out.end(), std::make_move_iterator(records.begin()),
               std::make_move_iterator(records.end()));
    return out;
}

} // namespace

std::vector<Problem> officerProblems(const OfficerFile& file, const CodeTables& tables)
{
    return problems(file, tables, nullptr);
}

std::vector<Problem> officerProblems(const OfficerFile& file, const CodeTables& tables,
                                     std::string& texts)
{
    return problems(file, tables, &texts);
}

std::vector<Problem> fileProblems(const QByteArray& bytes, const CodeTables& tables)
{
    OfficerFile image;
    return problemsOfFile(bytes, tables, image, nullptr);
}

std::vector<Problem> fileProblems(const QByteArray& bytes, const CodeTables& tables,
                                  OfficerFile& image)
{
    return problemsOfFile(bytes, tables, image, nullptr);
}

std::vector<Problem> fileProblems(const QByteArray& bytes, const CodeTables& tables,
                                  OfficerFile& image, std::string& texts)
{
    return problemsOfFile(bytes, tables, image, &texts);
}

ProblemCount countProblems(const std::vector<Problem>& problems)
{
    ProblemCount n;
    for (const Problem& p : problems) {
        ++(p.severity == Severity::Error ? n.errors : n.warnings);
    }
    return n;
}

QString countText(ProblemCount count)
{
    QStringList parts;
    if (count.errors > 0) {
        parts.append(QStringLiteral("%1 个错误").arg(count.errors));
    }
    if (count.warnings > 0) {
        parts.append(QStringLiteral("%1 个提醒").arg(count.warnings));
    }
    return parts.join(u'，');
}

} // namespace veltrane
