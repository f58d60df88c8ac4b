// Writes the fuzz targets' seed corpus from the sample generators:
//     veltrane_fuzz_seeds OUTPUT_FOLDER
// OUTPUT_FOLDER/<target>/<seed>; the same bytes on every run. tests/fuzz/corpus/ holds its
// output (scripts/fuzz.sh --seeds rewrites it).
#include <cstdio>
#include <exception>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include "core/exchange/OfficerExchange.h"
#include "core/game/PortraitArchive.h"
#include "core/officerfile/OfficerRecord.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "tools/sample/SampleArchive.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;

namespace {

QString out;

void seed(const char* target, const char* name, const QByteArray& bytes)
{
    const QString dir = out + '/' + target;
    QDir().mkpath(dir);
    QFile f(dir + '/' + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + f.fileName().toStdString());
    }
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return f.readAll();
}

QByteArray u16(unsigned v)
{
    return QByteArray(1, char(v >> 8 & 0xFF)) + char(v & 0xFF);
}

QByteArray u32(std::uint32_t v)
{
    return u16(v >> 16) + u16(v & 0xFFFF);
}

void officerFiles(const CodeTables& tables)
{
    const QByteArray sample = sample::buildSampleOfficerFile(tables).bytes();
    seed("officerfile", "sample", sample);
    seed("officerfile", "sample-with-tail", sample + QByteArray("tail bytes the editor keeps"));
    seed("officerfile", "one-byte-short", sample.left(sample.size() - 1));
    seed("officerfile", "header-only", sample.left(qsizetype(kHeaderSize)));
}

void archives()
{
    // Uniform blocks keep the seeds small; the fuzzer varies them anyway.
    sample::StoredBlock block;
    block.fill(0x40);
    sample::ArchiveBuilder a(7);
    const std::uint32_t first = a.appendBlock(block, 5);
    block.fill(0x80);
    const std::uint32_t second = a.appendBlock(block, 0);
    a.setPicture(0, first, sample::BlockForm::Primary, kPrimaryDataLength, second);
    a.setPicture(1, second, sample::BlockForm::Secondary, kPrimaryDataLength - 1, first);
    a.setPicture(3, first, sample::BlockForm::Secondary, 1, second);
    a.setPicture(2199, second, sample::BlockForm::Primary, 0xFFFFFFFF, first);
    const QByteArray whole = a.bytes();
    // A block that starts inside the file but runs past its end, and one far beyond it.
    a.setPicture(5, std::uint32_t(whole.size() - kBlockSize + 1), sample::BlockForm::Primary);
    a.setPicture(6, 0xFFFFFF00u, sample::BlockForm::Secondary);
    seed("archive", "small", whole);
    seed("archive", "blocks-past-the-end", a.bytes());
    seed("archive", "index-cut", whole.left(kIndexOffset + kIndexEntrySize * 2199 + 7));
}

void codeTables(const QByteArray& main, const QByteArray& addon)
{
    // flags, main length, main, add-on, 32 bytes of text
    const QByteArray text =
        QByteArray("\x88\x9F\x88\xA0 A \xF0\x40\x81\x40\x82", 11).leftJustified(32, 'x');
    seed("codetables", "shipped",
         QByteArray(1, '\0') + u16(unsigned(main.size())) + main + addon + text);
    seed("codetables", "main-short", QByteArray(1, '\0') + u16(1000) + main.left(1000));
    seed("codetables", "addon-missing",
         QByteArray(1, '\2') + u16(unsigned(main.size())) + main + text);
    seed("codetables", "main-is-a-folder", QByteArray(1, '\5') + u16(0) + addon + text);
}

// The place of a game code's entry in the main table file.
unsigned mainEntry(unsigned code)
{
    const unsigned hi = code >> 8, lo = code & 0xFF;
    const unsigned row = hi <= 0x9F ? hi - 0x81 : hi - 0xE0 + 31;
    const unsigned column = lo <= 0x7E ? lo - 0x40 : lo - 0x80 + 63;
    return row * 188 + column;
}

void conversions(const CodeTables& tables)
{
    const QByteArray names =
        sample::toGameText(tables, QStringLiteral("秦岚司马澈诸葛青，字子衡。"));
    const auto recipe = [](char flags, std::uint32_t seedValue, QByteArray singles, int count) {
        return QByteArray(1, flags) + u32(seedValue) + QByteArray(1, char(count)) + singles;
    };
    // recipe, seed, single entries, (main file's cut length), text
    seed("conversion", "sparse-names", recipe(1, 1, {}, 0) + names);
    seed("conversion", "dense-random", recipe(3, 2, {}, 0) + names);
    // 0x889F shows as 0x41 0xA1: the pair after it shifts by one.
    seed("conversion", "pair-shift",
         recipe(0, 3, u16(mainEntry(0x889F)) + u16(0x41A1), 1) +
             QByteArray("\x88\x9F\x88\x9F\x88\x9F"
                        "A"));
    // 0x8140 shows as 0x41 0x00: the text ends inside the pair; past the zero nothing changes.
    seed("conversion", "zero-entry",
         recipe(0, 4, u16(mainEntry(0x8140)) + u16(0x4100), 1) +
             QByteArray("\x81\x40\x81\x40\0\x81\x41", 7));
    seed("conversion", "cut-tables", recipe(7, 5, {}, 0) + u16(5000) + names);
    seed("conversion", "lead-byte-last", recipe(3, 6, {}, 0) + QByteArray("AB\x88\x9F\x88", 5));
}

void gameTexts(const CodeTables& tables)
{
    const QByteArray sample = sample::buildSampleOfficerFile(tables).bytes();
    const auto record = [&](int slot) {
        return sample.mid(qsizetype(kHeaderSize + kRecordSize * std::size_t(slot - 1)),
                          qsizetype(kRecordSize));
    };
    // Picks: 0..2 ASCII, 3 space or line break, 4..5 a storable character (u16 follows),
    // 6 one the game cannot store, 7 a raw UTF-16 unit (u16 follows).
    const QByteArray typed = QByteArray("\x00\x08\x10\x04\x00\x10\x0B\x05\x01\x23\x03", 11);
    const QByteArray refused = typed + QByteArray("\x06\x1E", 2);
    for (int slot : {1, 3, 7}) {
        const QByteArray rec = record(slot);
        const QByteArray name = rec.mid(familyName.offset, 4);
        const QByteArray bio = rec.mid(biography.offset, 500);
        seed("gametext", qPrintable(QStringLiteral("slot%1").arg(slot)),
             name + bio + (slot == 3 ? refused : typed));
    }
    // A biography full of pairs, with one spanning the two halves and a lead byte at its end.
    QByteArray bio;
    while (bio.size() < 500) {
        bio += QByteArray("\x88\x9F", 2);
    }
    bio.insert(0, 'A');
    bio.truncate(500);
    seed("gametext", "pairs-across-halves", QByteArray("\x88\x00\x9F\x41", 4) + bio + typed);
}

void commits(const CodeTables& tables)
{
    const QByteArray sample = sample::buildSampleOfficerFile(tables).bytes();
    // record, slot, box (0..2 names, 3 biography, 4 leadership, 5 birth year, 6 skill, 7 father),
    // typed picks (for a choice: item, length, whether letters follow, how many)
    const QByteArray names = QByteArray("\x04\x00\x10\x05\x01\x23", 6);
    const QByteArray lines = QByteArray("\x00\x08\x0B\x04\x00\x10\x03\x10", 8);
    const QByteArray number = QByteArray("\x02\x05\x00", 3);
    const QByteArray hex = QByteArray("\x11\x01\x16\x1B", 4);
    const struct
    {
        int slot;
        char box;
        QByteArray typed;
        const char* name;
    } cases[] = {
        {1, 0, names, "family-name"},
        {3, 2, names, "style-name"},
        {1, 3, lines, "biography"},
        {7, 4, number, "leadership"},
        {12, 5, hex, "birth-year-hex"},
        {150, 1, names + QByteArray("\x06", 1), "refused-name"},
        {2, 6, QByteArray("\x00\x01\x02\x00\x02", 5), "skill-typo"},
        {1, 7, QByteArray("\x03\x52\x01\x01", 4), "father-begun"},
    };
    for (const auto& c : cases) {
        const QByteArray rec = sample.mid(
            qsizetype(kHeaderSize + kRecordSize * std::size_t(c.slot - 1)), qsizetype(kRecordSize));
        seed("commit", c.name, rec + char(c.slot - 1) + c.box + c.typed);
    }
}

// Documents of a few sample officers (each seed is read into the sample file again): as
// exported, edited by hand without raw bytes, into a target slot, as GBK, and refused.
void exchanges(const CodeTables& tables)
{
    const sample::OfficerFileBuilder builder = sample::buildSampleOfficerFile(tables);
    const QByteArray bytes = builder.bytes();
    OfficerFile file;
    std::copy(bytes.begin() + qsizetype(kHeaderSize),
              bytes.begin() + qsizetype(kHeaderSize + kImageSize), file.bytes().begin());
    const std::vector<int> some{850, 851, 856};
    const QByteArray plain("\0\0", 2);
    const QByteArray toSlot("\1\x20", 2);

    seed("importjson", "exported", plain + exportOfficers(file, some, OfficerFormat::Json, tables));
    seed("importjson", "one-into-a-slot",
         toSlot + exportOfficers(file, std::vector{851}, OfficerFormat::Json, tables));
    seed("importjson", "edited-without-raw",
         plain + QStringLiteral("{\"format\": \"veltrane-officers\", \"version\": 1, "
                                "\"officers\": [{\"number\": 852, \"familyName\": \"赵\", "
                                "\"leadership\": 95, \"skill\": \"神算\", \"father\": null, "
                                "\"likedOfficers\": [851], \"debateSkills\": [\"大喝\"]}]}")
                     .toUtf8());
    seed("importjson", "refused",
         plain + QByteArray("{\"format\": \"veltrane-officers\", \"version\": 1, "
                            "\"officers\": [{\"number\": 853, \"leadership\": 300}]}"));

    seed("importcsv", "exported", plain + exportOfficers(file, some, OfficerFormat::Csv, tables));
    seed("importcsv", "exported-with-raw",
         plain + exportOfficers(file, some, OfficerFormat::Csv, tables, {.csvRaw = true}));
    seed("importcsv", "one-into-a-slot",
         toSlot + exportOfficers(file, std::vector{851}, OfficerFormat::Csv, tables));
    const QString edited =
        QStringLiteral("编号,姓,统率,特技,父亲,亲近武将1,舌战特技,列传\r\n"
                       "852,赵,95,神算,851 秦岚,,大喝 逆上,\"常山\r\n真定人\"\r\n");
    seed("importcsv", "edited-without-raw", plain + edited.toUtf8());
    seed("importcsv", "gbk", plain + toGbk(edited).bytes);
    seed("importcsv", "refused", plain + QByteArray("编号,统率\r\n853,300\r\n"));

    seed("csv", "spreadsheet",
         QByteArray("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\n\r\nlast"));
    seed("csv", "cells-and-rows", QByteArray("a\0b,\"\0\r\n\1c\1\1d", 14));
    seed("csv", "unclosed", QByteArray("x\r\n\"open,y"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: veltrane_fuzz_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    out = app.arguments()[1];
    try {
        const QString dir = QStringLiteral(VELTRANE_FUZZ_TABLES);
        CodeTables tables;
        tables.loadCodeTables(dir);
        officerFiles(tables);
        archives();
        codeTables(readAll(dir + "/jis2gbk.tbl"), readAll(dir + "/jis2gbk-addon.tbl"));
        conversions(tables);
        gameTexts(tables);
        commits(tables);
        exchanges(tables);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "veltrane_fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
