// What the import of both formats shares: where a value stands in the document, the officers on
// their way into the file, the checks and stores of each kind of value, and the last checks
// over the whole document before anything counts (JsonOfficers and CsvOfficers read their
// format into it).
#pragma once

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/exchange/FieldText.h"
#include "core/exchange/OfficerExchange.h"
#include "core/officerfile/FieldMeaning.h"

namespace veltrane::exchange {

using Record = std::array<std::uint8_t, kRecordSize>;

inline constexpr qsizetype kRawDigits = 2 * qsizetype(kRecordSize);
inline const QString kNumberKey = QStringLiteral("number");
inline const QString kRawKey = QStringLiteral("raw");
inline const QString kNumberLabel = QStringLiteral("编号");
inline const QString kRawLabel = QStringLiteral("原始数据");

inline bool isRelationList(const Field& f)
{
    return f.offset == likedOfficers.offset || f.offset == dislikedOfficers.offset;
}

inline bool isDebateSkills(const Field& f)
{
    return f.offset == debateSkills.offset;
}

inline bool isListed(const FieldMeaning& m)
{
    return m.kind == Meaning::Choice || m.kind == Meaning::Skill || m.kind == Meaning::Aptitude;
}

// Where a value stands: the officer number, the CSV row, the place in a JSON list.
struct Place
{
    int officer = 0;
    int row = 0;
    int entry = 0;
};

// One officer of the document on its way into the file.
struct Draft
{
    Place at;
    int number = 0;
    Record work{};
    std::vector<const FieldMeaning*> stored; // the fields the document set
};

// The one rule of both formats for a whole number: an optional sign, then decimal digits, and
// nothing else, so that neither "0x10", "$10", "1e2" nor "10.0" passes for a number. Values too
// large for any field come back as large, for the range check to name.
std::optional<double> documentInteger(QStringView text);

// Whether `text` is one of the items of `m`'s list.
bool isItemText(const FieldMeaning& m, QStringView text);

// The debate skill bits whose check box is labelled `text`, 0 when none is.
std::uint8_t debateMaskOf(QStringView text);

// Line breaks as the form has them; a spreadsheet may give CR LF inside a cell.
QString withFormBreaks(QString text);

class Importer
{
public:
    Importer(const OfficerFile& file, const CodeTables& tables, const ImportOptions& options);

    QList<ImportProblem> problems;
    std::vector<Draft> drafts;

    void refuse(const QString& why) { report({}, {}, {}, why); }
    void report(const Place& at, const QString& field, const QString& value, const QString& why);

    const OfficerFile& file() const { return file_; }
    const CodeTables& tables() const { return tables_; }
    const ImportOptions& options() const { return options_; }

    // The officer number a document gives, checked; 0 when it is bad (reported).
    int officerNumber(const Place& at, const QString& field, QStringView shown,
                      std::optional<double> value);
    // Refuses a second officer with the same number.
    bool claim(const Place& at, int number);

    // The start of an officer: the raw bytes when given (and good), else its record in the file,
    // else (the number being bad) a blank record, so that the fields are still checked.
    bool startFromRaw(const Place& at, QStringView hex, Record& rec);
    Record startFromFile(int number) const;

    // What a document shows for a value (`shown`, `text`) is copied only into a problem.
    void storeNumber(const Place& at, OfficerRecord work, const FieldMeaning& m, double value,
                     QStringView shown);
    void storeItem(const Place& at, OfficerRecord work, const FieldMeaning& m, QStringView text);
    void storeOfficer(const Place& at, OfficerRecord work, const FieldMeaning& m,
                      std::optional<double> number, QStringView shown);
    // A name or the biography, checked with the rules of a commit but never cut.
    void storeText(const Place& at, OfficerRecord work, const FieldMeaning& m, const QString& text);
    void storeDebate(const Place& at, OfficerRecord work, const QStringList& texts,
                     QStringView shown);

    // The start's value of field `m` as the document's dialect writes it, which a value the
    // document gives is held against. Made once per value for the fields whose text depends on
    // the value alone (one import reads one dialect). Valid until the next call.
    const FieldText& startText(ConstOfficerRecord from, const FieldMeaning& m, TextDialect dialect,
                               const RosterLookup* roster = nullptr);

    // Without raw bytes and without a commitMarker an officer is marked as a commit marks it.
    static void markCommitted(OfficerRecord work, bool hasRaw, bool hasMarker);

    // The officer read, as it goes into the file (a bad number, 0, adds nothing).
    void add(const Place& at, int number, const Record& work);

    // The result: every problem, or the new image after the checks of the whole document.
    ImportResult finish();

private:
    // Stores `value`, remembering the field for the checks of finish() when it changes the
    // start: what a document leaves as it was (raw bytes included) is not its doing.
    void set(OfficerRecord work, const FieldMeaning& m, int value);

    const OfficerFile& file_;
    const CodeTables& tables_;
    const ImportOptions& options_;
    QSet<int> claimed_;
    std::unordered_map<std::uint32_t, FieldText> startTexts_;
    FieldText startText_;                     // of a field whose text is made each time
    std::vector<const FieldMeaning*> stored_; // of the officer being read
};

} // namespace veltrane::exchange
