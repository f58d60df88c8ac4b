// The words typed into the officer list's search field, read once and held against each officer.
// A row stays when it matches every word:
//   a plain word     a substring of the list name ("姓名") or of the officer number
//   空               an unnamed slot (listed as "新武将N")
//   统率>=90         a number field by its form label; operators < <= = >= > != <> ≤ ≥ ≠
//   特技=神算        the skill, by its name (= or ≠)
// Words are separated by spaces (full-width ones too); full-width ＜＝＞！ read as < = > !.
// An operator takes the nearest word on each side, spaces or not, so "武力 > 90" is one
// comparison and "秦 90" two plain words: only words with no operator between them stand alone.
#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerRecord.h"

namespace veltrane {

// What a row of the officer list offers the filter.
struct FilterSubject
{
    int officerNumber;
    QString listName; // as the list shows it
    ConstOfficerRecord rec;
};

class OfficerFilter
{
public:
    // The filter of `text`, or the reason it cannot be read (in the user's words) in `error`.
    static OfficerFilter parse(const QString& text);

    bool valid() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    // No words: every row matches.
    bool empty() const { return words_.empty(); }
    bool matches(const FilterSubject& subject) const;

private:
    enum class Op { Less, LessOrEqual, Equal, NotEqual, GreaterOrEqual, Greater };
    struct Word
    {
        enum Kind { Text, Unnamed, Compare, Skill } kind = Text;
        QString text;                        // Text
        const FieldMeaning* field = nullptr; // Compare, Skill
        Op op = Op::Equal;
        int value = 0;
    };

    // `typed` is the comparison as the user wrote it, for the message.
    static std::optional<Word> readComparison(const QString& label, const QString& op,
                                              const QString& value, const QString& typed,
                                              QString& error);
    static bool matchesWord(const Word& w, const FilterSubject& s);

    std::vector<Word> words_;
    QString error_;
};

} // namespace veltrane
