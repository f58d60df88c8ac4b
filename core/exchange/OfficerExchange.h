// Officers in and out of an officer file as documents people can read, share and edit: JSON
// (one object per officer, every field by its name in the record layout) and CSV for
// spreadsheets (one row per officer, the form's labels as the header). docs/officer-format.md
// describes both formats.
//
// Export turns officers of a file into a document. Import reads a document against a file and
// says what it would make of it: either every problem it found, or the file's new image and
// what changed per officer. Nothing is applied by the import itself; the caller takes the new
// image (the editor as one undoable step, the command-line tool as a save).
//
//     const QByteArray json = exportOfficers(file, {850, 851}, OfficerFormat::Json, tables);
//     const ImportResult result = importOfficers(bytes, file, tables);
//     if (result.ok()) file = result.image; else for (auto& p : result.problems) show(p.text());
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include "core/officerfile/OfficerFile.h"

namespace veltrane {

class CodeTables;

enum class OfficerFormat { Json, Csv };

// The largest document an import reads; anything larger is refused before it is parsed.
inline constexpr qsizetype kMaxImportSize = 16 * 1024 * 1024;

// What the JSON document says it is.
inline constexpr char kFormatName[] = "veltrane-officers";
inline constexpr int kFormatVersion = 1;

struct ExportOptions
{
    // CSV only: add the column of each record's raw bytes, which moves officers to another file
    // byte for byte but is of no use in a spreadsheet. JSON always carries them.
    bool csvRaw = false;
};

// The document of `officers` (officer numbers 850 … 999, in the order given) of `file`; names
// and the biography converted through `tables`. JSON is UTF-8; CSV is UTF-8 with a byte-order
// mark and CR LF line ends. Throws std::invalid_argument for a number outside 850 … 999.
QByteArray exportOfficers(const OfficerFile& file, std::span<const int> officers,
                          OfficerFormat format, const CodeTables& tables,
                          const ExportOptions& options = {});

// One officer's object as the JSON document holds it in "officers", unindented and ending in a
// line break. Throws std::invalid_argument for a number outside 850 … 999.
QByteArray exportOfficerObject(const OfficerFile& file, int officer, const CodeTables& tables);

// Every officer of `file`, 850 … 999.
std::vector<int> allOfficers();

// One bad value of a document, or why the document as a whole was refused.
struct ImportProblem
{
    int officer = 0; // the officer number it concerns, when known
    int row = 0;     // the CSV row (the header is row 1), 0 for JSON
    int entry = 0;   // the officer's place in a JSON document's list (1-based), 0 for CSV
    QString field;   // the field's label as the form shows it (its name when it has none);
                     // empty when the problem is not one field's
    QString value;   // the value as the document writes it; null when there is none
    QString why;

    // Where: "第 3 行", "武将 850", "第 2 个武将", or empty for the whole document.
    QString place() const;
    // One line of a report: place, field, value (shortened when long) and why.
    QString text() const;
};

// What changed is the one change list of core/document/Changes (fieldChanges, or
// recordDifferences for every byte), between `file` and `image` at the officer's slot.
struct ImportedOfficer
{
    int number = 0; // where it goes: its own number, or the target
};

struct ImportResult
{
    // Every problem of the document; when there is any, `image` and `officers` are empty.
    QList<ImportProblem> problems;
    // The file's image with every officer of the document applied.
    OfficerFile image;
    // Each officer of the document in the document's order, changed or not.
    QList<ImportedOfficer> officers;

    bool ok() const { return problems.isEmpty(); }
};

struct ImportOptions
{
    // The document's format; detected from its first character when not given ('{' is JSON).
    std::optional<OfficerFormat> format;
    // For a document of one officer: put it at this officer number (850 … 999) instead of its
    // own. A document of more officers is then refused.
    std::optional<int> target;
};

// Reads `bytes` against `file`. Each officer starts from its "raw" bytes when the document has
// them, otherwise from its record in `file`; then every field the document names is checked and
// applied. A field whose value is what that start already holds keeps its bytes. Without "raw"
// and without "commitMarker" an officer gets commitMarker 8, as a commit gives it. CSV may be
// UTF-8 (with or without a byte-order mark) or GBK.
ImportResult importOfficers(QByteArrayView bytes, const OfficerFile& file, const CodeTables& tables,
                            const ImportOptions& options = {});

// The format a document is in, by its first character after a byte-order mark and white space.
OfficerFormat detectFormat(QByteArrayView bytes);

// The format a file name asks for by its suffix (.json, .csv, any case); nullopt for others.
std::optional<OfficerFormat> formatOfFileName(QStringView fileName);

// Writes `bytes` to a new or replaced file at `path` atomically (writeAtomically of
// core/common/FileIo): the old file stays whole until the new one is complete. Throws IoError.
void writeExportFile(const QString& path, const QByteArray& bytes);

} // namespace veltrane
