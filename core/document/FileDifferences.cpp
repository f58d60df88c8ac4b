/*
 * Lists the differences between two files from front to back: header, records, shared tail, size.
 * fileDifferences copies the records of both into images, and for each changed slot
 * recordDifferences takes the field rows of fieldChanges and adds what those leave out, the commit
 * marker and the unnamed bytes. Differences that no field explains become runs of hexadecimal
 * digits, all gathered by appendRuns; it is handed a test for one position and a function that
 * makes the row.
 */
#include "core/document/FileDifferences.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/officerfile/FieldMeaning.h"

namespace veltrane {

namespace {

// The bytes of a record that some field of the layout names.
constexpr std::array<bool, kRecordSize> namedBytes()
{
    std::array<bool, kRecordSize> named{};
    for (const Field& f : allFields) {
        for (std::size_t i = 0; i < f.size; ++i) {
            named[f.offset + i] = true;
        }
    }
    return named;
}
constexpr std::array<bool, kRecordSize> kNamedBytes = namedBytes();

QString hexOf(const char* bytes, qsizetype length)
{
    return QString::fromLatin1(QByteArray(bytes, length).toHex());
}

// Appends a change for each run of positions in [from, to) where `differs` holds.
template <typename Differs, typename Make>
void appendRuns(std::vector<FieldChange>& out, qsizetype from, qsizetype to, Differs differs,
                Make make)
{
    // Neighbouring positions join into one run: if 4, 5 and 9 differ, `make` is called with (4, 2)
    // and then (9, 1). A run stops at `to` even if the bytes beyond it differ too.
    qsizetype i = from;
    while (i < to) {
        if (!differs(i)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < to && differs(i)) {
            ++i;
        }
        out.push_back(make(start, i - start));
    }
}

// `start` counts from the pointers passed in, so it is an offset in the record for an officer and
// in the file for the header and the tail.
FieldChange byteRun(ChangePlace place, int number, const char* a, const char* b, qsizetype start,
                    qsizetype length)
{
    return {number, QString(), hexOf(a + start, length), hexOf(b + start, length), nullptr, place,
            start,  length};
}

} // namespace

std::vector<FieldChange> recordDifferences(int number, ConstOfficerRecord a, ConstOfficerRecord b,
                                           const CodeTables& tables, const RosterNames& rosterA,
                                           const RosterNames& rosterB)
{
    std::vector<FieldChange> out;
    if (std::equal(a.begin(), a.end(), b.begin())) {
        return out;
    }
    for (FieldChange& c : fieldChanges(number, a, b, tables, rosterA, rosterB)) {
        if (c.meaning) { // the row of unshown bytes is told below, byte by byte
            out.push_back(std::move(c));
        }
    }
    // fieldChanges has no row of its own for the marker and counts it only in the row dropped
    // above, so without this step a changed marker would go unreported.
    if (readU8(a, commitMarker) != readU8(b, commitMarker)) {
        out.push_back({number, fieldName(commitMarker), QString::number(readU8(a, commitMarker)),
                       QString::number(readU8(b, commitMarker)), &meaningOf(commitMarker)});
    }
    const auto differs = [&](qsizetype i) {
        const std::uint8_t diff = a[std::size_t(i)] ^ b[std::size_t(i)];
        // The layout names this byte, so the general test below would pass over its spare bits.
        // When one of them differs, the run shows the whole byte, skill bits included.
        if (i == debateSkills.offset) {
            return (diff & ~kDebateSkillBits) != 0;
        }
        return !kNamedBytes[std::size_t(i)] && diff != 0;
    };
    const auto* pa = reinterpret_cast<const char*>(a.data());
    const auto* pb = reinterpret_cast<const char*>(b.data());
    appendRuns(out, 0, qsizetype(kRecordSize), differs, [&](qsizetype start, qsizetype length) {
        return byteRun(ChangePlace::Officer, number, pa, pb, start, length);
    });
    return out;
}

std::vector<FieldChange> fileDifferences(const QByteArray& a, const QByteArray& b,
                                         const CodeTables& tables)
{
    std::vector<FieldChange> out;
    // Indexes both arrays without a bound of its own, so each range given to appendRuns must lie
    // within both files. The header and the copies below rely on both being at least
    // kMinimumFileSize bytes long.
    const auto bytesDiffer = [&](qsizetype i) { return a[i] != b[i]; };
    const auto fileRun = [&](ChangePlace place) {
        // `place` is captured by value because the returned lambda is called after fileRun has
        // ended.
        return [&a, &b, place](qsizetype start, qsizetype length) {
            return byteRun(place, 0, a.constData(), b.constData(), start, length);
        };
    };
    appendRuns(out, 0, qsizetype(kHeaderSize), bytesDiffer, fileRun(ChangePlace::Header));

    OfficerFile imageA;
    OfficerFile imageB;
    std::copy_n(a.constData() + kHeaderSize, kImageSize, imageA.bytes().begin());
    std::copy_n(b.constData() + kHeaderSize, kImageSize, imageB.bytes().begin());
    const std::vector<int> changed = changedSlots(imageA, imageB);
    if (!changed.empty()) {
        const RosterNames rosterA(imageA, tables);
        const RosterNames rosterB(imageB, tables);
        for (const int slot : changed) {
            std::vector<FieldChange> officer =
                recordDifferences(officerOfSlot(slot), imageA.record(slot), imageB.record(slot),
                                  tables, rosterA, rosterB);
            std::move(officer.begin(), officer.end(), std::back_inserter(out));
        }
    }

    // Ends at the shorter file; when that one has no tail the range is empty and no run is added.
    // Bytes only the longer file has show up through the size row alone.
    appendRuns(out, qsizetype(kMinimumFileSize), std::min(a.size(), b.size()), bytesDiffer,
               fileRun(ChangePlace::Tail));
    if (a.size() != b.size()) {
        // Here before and after are decimal byte counts, not hexadecimal digits, and offset and
        // length stay 0.
        out.push_back({0, QString(), QString::number(a.size()), QString::number(b.size()), nullptr,
                       ChangePlace::Size});
    }
    return out;
}

} // namespace veltrane
