// What the import fuzz targets share: the officer file they import into (the sample officers),
// and the check, written from the format's rules rather than from the reader, that an import
// changed nothing when it refused and only what the document names when it accepted.
#pragma once

#include <set>

#include <QCoreApplication>

#include "FuzzSupport.h"
#include "core/document/FileDifferences.h"
#include "core/exchange/OfficerExchange.h"
#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/RosterNames.h"
#include "core/officerfile/ValueCheck.h"
#include "core/textconv/CodeTables.h"
#include "tools/sample/SampleOfficers.h"

namespace veltrane::fuzz {

struct ExchangeWorld
{
    CodeTables tables;
    OfficerFile file;
};

inline ExchangeWorld& exchangeWorld()
{
    static ExchangeWorld* world = [] {
        auto* w = new ExchangeWorld;
        w->tables.loadCodeTables(QStringLiteral(VELTRANE_FUZZ_TABLES));
        const QByteArray bytes = sample::buildSampleOfficerFile(w->tables).bytes();
        std::copy(bytes.begin() + qsizetype(kHeaderSize),
                  bytes.begin() + qsizetype(kHeaderSize + kImageSize), w->file.bytes().begin());
        return w;
    }();
    return *world;
}

// What the document names for one officer: where it goes, whether it brings its raw bytes, and
// the fields it gives (by their offset in the record layout).
struct NamedOfficer
{
    int number = 0;
    bool raw = false;
    std::set<std::uint16_t> fields;
};

// ImportOptions from the input's first byte: bit 0 asks for a target, the second byte picks it.
inline ImportOptions optionsFrom(Input& in, OfficerFormat format)
{
    ImportOptions options;
    options.format = format;
    const std::uint8_t flags = in.byte();
    const std::uint8_t target = in.byte();
    if (flags & 1) {
        options.target = kFirstOfficerNumber + target % kSlotCount;
    }
    return options;
}

inline bool sameBytes(ConstOfficerRecord a, ConstOfficerRecord b, std::uint16_t offset,
                      std::uint16_t size)
{
    return std::equal(a.begin() + offset, a.begin() + offset + size, b.begin() + offset);
}

// The field of the record layout that holds the byte at `offset`.
inline const Field& fieldAt(std::size_t offset)
{
    for (const Field& f : allFields) {
        if (offset >= f.offset && offset < std::size_t(f.offset) + f.size) {
            return f;
        }
    }
    return allFields.front(); // every named byte lies in a field
}

// The invariants of one import of `named` (what the document names, worked out by the target).
inline void checkImport(const ImportResult& r, const OfficerFile& file,
                        const std::vector<NamedOfficer>& named, const CodeTables& tables)
{
    if (!r.ok()) {
        FUZZ_CHECK(r.officers.isEmpty() && r.image == OfficerFile(),
                   "a refused document applies nothing");
        for (const ImportProblem& p : r.problems) {
            FUZZ_CHECK(!p.why.isEmpty() && !p.text().isEmpty(), "every problem says why");
        }
        return;
    }
    FUZZ_CHECK(qsizetype(named.size()) == r.officers.size(),
               "an accepted document imports each of its officers once");
    std::set<int> imported;
    const RosterNames rosterBefore(file, tables);
    const RosterNames rosterAfter(r.image, tables);
    for (qsizetype i = 0; i < r.officers.size(); ++i) {
        const ImportedOfficer& o = r.officers[i];
        const NamedOfficer& n = named[std::size_t(i)];
        FUZZ_CHECK(o.number == n.number, "each officer goes where the document or target says");
        FUZZ_CHECK(imported.insert(o.number).second, "no officer is imported twice");
        const ConstOfficerRecord before = file.record(slotOfOfficer(o.number));
        const ConstOfficerRecord after = r.image.record(slotOfOfficer(o.number));

        // What the change list tells: the fields it names, and whether a run of bytes no field
        // names (the debate skills' byte counts as its field's).
        std::set<std::uint16_t> reported;
        bool reportedOther = false;
        for (const FieldChange& c :
             recordDifferences(o.number, before, after, tables, rosterBefore, rosterAfter)) {
            if (c.meaning) {
                reported.insert(fieldAt(c.meaning->field.offset).offset);
                continue;
            }
            for (qsizetype i = c.offset; i < c.offset + c.length; ++i) {
                if (i == debateSkills.offset) {
                    reported.insert(debateSkills.offset);
                } else {
                    reportedOther = true;
                }
            }
        }
        bool otherChanged = false;
        for (const Field& f : allFields) {
            const bool changed = !sameBytes(before, after, f.offset, f.size);
            FUZZ_CHECK(changed == reported.contains(f.offset),
                       "the changed fields are exactly the fields whose bytes differ");
            if (changed && !n.raw) {
                FUZZ_CHECK(n.fields.contains(f.offset) || f.offset == commitMarker.offset,
                           "without raw bytes only the fields the document names change");
            }
        }
        if (!n.raw) {
            for (const FieldMeaning& m : kFieldMeanings) {
                if (!sameBytes(before, after, m.field.offset, m.field.size)) {
                    FUZZ_CHECK(!valueProblem(r.image, after, m, tables),
                               "what the document writes, the file check does not report");
                }
            }
        }
        for (const Range& p : preserved) {
            otherChanged |= !sameBytes(before, after, p.offset, p.size);
        }
        FUZZ_CHECK(otherChanged == reportedOther, "changes outside the fields are reported");
        FUZZ_CHECK(n.raw || !otherChanged, "bytes no field names change only through raw");
        if (!n.raw && !n.fields.contains(commitMarker.offset)) {
            FUZZ_CHECK(readU8(after, commitMarker) == kCommitted,
                       "without raw and commitMarker an officer is marked committed");
        }
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (!imported.contains(officerOfSlot(slot))) {
            FUZZ_CHECK(sameBytes(file.record(slot), r.image.record(slot), 0, kRecordSize),
                       "an officer the document does not hold keeps every byte");
        }
    }
}

// One input of an import target: the options from its first bytes, the rest imported as
// `format` into the sample officers, and the result held to checkImport by what
// `namedIn(document, options)` reads from an accepted document.
template <typename NamedIn>
int importAndCheck(const std::uint8_t* data, std::size_t size, OfficerFormat format,
                   NamedIn namedIn)
{
    Input in(data, size);
    const ImportOptions options = optionsFrom(in, format);
    const QByteArray doc = toByteArray(in.rest());
    const ExchangeWorld& w = exchangeWorld();
    const ImportResult r = importOfficers(doc, w.file, w.tables, options);
    checkImport(r, w.file, r.ok() ? namedIn(doc, options) : std::vector<NamedOfficer>{}, w.tables);
    return 0;
}

} // namespace veltrane::fuzz
