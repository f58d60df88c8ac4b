#include "cli/Differences.h"

#include <algorithm>
#include <array>

#include "cli/Json.h"
#include "core/document/Changes.h"
#include "core/officerfile/FieldMeaning.h"

namespace veltrane::cli {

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

// Texts longer than this many bytes are cut in a line of text (JSON keeps them whole).
constexpr qsizetype kShownBytes = 32;

QString hexOf(const char* bytes, qsizetype length)
{
    return QString::fromLatin1(QByteArray(bytes, length).toHex());
}

// Appends a Difference for each run of positions in [from, to) where `differs` holds.
template <typename Differs, typename Make>
void appendRuns(std::vector<Difference>& out, qsizetype from, qsizetype to, Differs differs,
                Make make)
{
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

QString shownValue(QString text)
{
    if (text.isEmpty()) {
        return QStringLiteral("（空）");
    }
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QString shownHex(const QString& hex)
{
    return hex.size() > 2 * kShownBytes ? hex.left(2 * kShownBytes) + QStringLiteral("…") : hex;
}

QString byteRange(const Difference& d)
{
    return d.length == 1 ? QStringLiteral("字节 %1").arg(d.offset)
                         : QStringLiteral("字节 %1-%2").arg(d.offset).arg(d.offset + d.length - 1);
}

} // namespace

std::vector<Difference> recordDifferences(int number, ConstOfficerRecord a, ConstOfficerRecord b,
                                          const CodeTables& tables, const RosterNames& rosterA,
                                          const RosterNames& rosterB)
{
    std::vector<Difference> out;
    if (std::equal(a.begin(), a.end(), b.begin())) {
        return out;
    }
    const QString place = rosterA.numbered(number);
    const QString unshown = unshownBytesLabel();
    for (FieldChange& c : fieldChanges(number, a, b, tables, rosterA, rosterB)) {
        if (c.label == unshown) {
            continue; // told below, byte by byte
        }
        out.push_back({Difference::Where::Officer, number, place, std::move(c.label), 0, 0,
                       std::move(c.before), std::move(c.after)});
    }
    if (readU8(a, commitMarker) != readU8(b, commitMarker)) {
        out.push_back({Difference::Where::Officer, number, place, fieldName(commitMarker), 0, 0,
                       QString::number(readU8(a, commitMarker)),
                       QString::number(readU8(b, commitMarker))});
    }
    const auto differs = [&](qsizetype i) {
        const std::uint8_t diff = a[std::size_t(i)] ^ b[std::size_t(i)];
        if (i == debateSkills.offset) {
            return (diff & ~kDebateSkillBits) != 0;
        }
        return !kNamedBytes[std::size_t(i)] && diff != 0;
    };
    const auto* pa = reinterpret_cast<const char*>(a.data());
    const auto* pb = reinterpret_cast<const char*>(b.data());
    appendRuns(out, 0, qsizetype(kRecordSize), differs, [&](qsizetype start, qsizetype length) {
        return Difference{Difference::Where::Officer,
                          number,
                          place,
                          QString(),
                          start,
                          length,
                          hexOf(pa + start, length),
                          hexOf(pb + start, length)};
    });
    return out;
}

std::vector<Difference> fileDifferences(const QByteArray& a, const QByteArray& b,
                                        const CodeTables& tables)
{
    std::vector<Difference> out;
    const auto bytesDiffer = [&](qsizetype i) { return a[i] != b[i]; };
    const auto fileRun = [&](Difference::Where where) {
        return [&a, &b, where](qsizetype start, qsizetype length) {
            return Difference{where,
                              0,
                              QString(),
                              QString(),
                              start,
                              length,
                              hexOf(a.constData() + start, length),
                              hexOf(b.constData() + start, length)};
        };
    };
    appendRuns(out, 0, qsizetype(kHeaderSize), bytesDiffer, fileRun(Difference::Where::Header));

    OfficerFile imageA;
    OfficerFile imageB;
    std::copy_n(a.constData() + kHeaderSize, kImageSize, imageA.bytes().begin());
    std::copy_n(b.constData() + kHeaderSize, kImageSize, imageB.bytes().begin());
    const std::vector<int> changed = changedSlots(imageA, imageB);
    if (!changed.empty()) {
        const RosterNames rosterA(imageA, tables);
        const RosterNames rosterB(imageB, tables);
        for (const int slot : changed) {
            std::vector<Difference> officer =
                recordDifferences(officerOfSlot(slot), imageA.record(slot), imageB.record(slot),
                                  tables, rosterA, rosterB);
            std::move(officer.begin(), officer.end(), std::back_inserter(out));
        }
    }

    appendRuns(out, qsizetype(kMinimumFileSize), std::min(a.size(), b.size()), bytesDiffer,
               fileRun(Difference::Where::Tail));
    if (a.size() != b.size()) {
        out.push_back({Difference::Where::Size, 0, QString(), QString(), 0, 0,
                       QString::number(a.size()), QString::number(b.size())});
    }
    return out;
}

QString differenceLine(const Difference& d)
{
    const QString arrow = QStringLiteral(" → ");
    switch (d.where) {
    case Difference::Where::Officer:
        if (!d.field.isEmpty()) {
            return d.place + u'\t' + d.field + u'\t' + shownValue(d.a) + arrow + shownValue(d.b);
        }
        return d.place + u'\t' + byteRange(d) + u'\t' + shownHex(d.a) + arrow + shownHex(d.b);
    case Difference::Where::Header:
        return QStringLiteral("文件头\t") + byteRange(d) + u'\t' + shownHex(d.a) + arrow +
               shownHex(d.b);
    case Difference::Where::Tail:
        return QStringLiteral("记录之后\t") + byteRange(d) + u'\t' + shownHex(d.a) + arrow +
               shownHex(d.b);
    case Difference::Where::Size:
        return QStringLiteral("文件\t大小\t%1 字节").arg(d.a) + arrow +
               QStringLiteral("%1 字节").arg(d.b);
    }
    return {};
}

QString differencesJson(const std::vector<Difference>& list)
{
    QString out = QStringLiteral("[");
    bool first = true;
    for (const Difference& d : list) {
        out.append(first ? u"\n  {" : u",\n  {");
        first = false;
        switch (d.where) {
        case Difference::Where::Officer:
            out.append(QStringLiteral("\"where\": \"officer\", \"officer\": %1, ").arg(d.officer));
            break;
        case Difference::Where::Header:
            out.append(u"\"where\": \"header\", ");
            break;
        case Difference::Where::Tail:
            out.append(u"\"where\": \"tail\", ");
            break;
        case Difference::Where::Size:
            out.append(QStringLiteral("\"where\": \"size\", \"a\": %1, \"b\": %2}").arg(d.a, d.b));
            continue;
        }
        if (!d.field.isEmpty()) {
            out.append(QStringLiteral("\"field\": %1, ").arg(jsonString(d.field)));
        } else {
            out.append(
                QStringLiteral("\"offset\": %1, \"length\": %2, ").arg(d.offset).arg(d.length));
        }
        out.append(QStringLiteral("\"a\": %1, \"b\": %2}").arg(jsonString(d.a), jsonString(d.b)));
    }
    out.append(list.empty() ? u"]\n" : u"\n]\n");
    return out;
}

} // namespace veltrane::cli
