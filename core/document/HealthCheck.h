// The health check of a whole officer file: the things a player rarely means but the file format
// allows, such as a spouse who is not married back, a son born before his father, a reference to a
// slot that has no officer. Each rule is one row of a table (HealthCheck.cpp) with its id, its
// severity, its text and its check; where one write repairs a problem beyond doubt, the problem
// carries that write, so a window can preview it and apply it as one undoable step.
//
// Warnings are advice. We know the game's file format, not the game's own rules, so a warning
// never stops a save, a commit or an import: the player decides.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QStringView>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerFile.h"

namespace veltrane {

class CodeTables;
class RosterLookup;

enum class Severity : std::uint8_t { Error, Warning };

// "错误" / "提醒", as a list of problems shows the severity.
QStringView severityLabel(Severity s);
// "error" / "warning", for machine-read output.
std::string_view severityKey(Severity s);

// One write that repairs a problem: `field` of the officer in `slot` takes `value`.
struct FieldFix
{
    int slot;
    const FieldMeaning* field; // a row of kFieldMeanings
    int value;

    friend bool operator==(const FieldFix&, const FieldFix&) = default;
};

struct Problem
{
    std::string_view rule; // the id of the rule's row
    Severity severity;
    int slot;                  // the officer the problem is listed under
    const FieldMeaning* field; // the field to put the focus in, a row of kFieldMeanings
    QString text;              // names the officer and the field
    std::optional<FieldFix> fix;
    // On the UTF-8 route (the overloads that take `texts`), `text` is left empty and the text is
    // texts.substr(utf8.first, utf8.second) instead.
    std::pair<std::uint32_t, std::uint32_t> utf8{};
};

// The state a check reads; made once per check.
struct CheckInput;

struct HealthRule
{
    std::string_view id;
    Severity severity;
    // The problem's text; %1 is always the officer ("850 秦岚"), the other arguments are the
    // rule's own.
    QStringView text;
    // Whether the rule's problems carry a fix (some of them may not, see the row's check).
    bool fixes;
    void (*check)(const CheckInput& in, const HealthRule& rule, int slot,
                  std::vector<Problem>& out);
};

// The rules, in the order their problems are listed for one officer.
std::span<const HealthRule> healthRules();

// The problems the rules find in every named custom officer, by slot and then in the order of the
// rules: warnings, but for a reference to an empty slot, an error (FileCheck.h joins them with the
// value errors, in one order).
// Unnamed slots are empty and are not looked at, except as the target of a reference. The fixes
// of one check never write the same field twice, so they can be applied together.
std::vector<Problem> officerWarnings(const OfficerFile& file, const CodeTables& tables);
// The same, naming the officers through `roster` (one of `file`), which the caller shares with
// its own problems so that each name is converted once.
std::vector<Problem> officerWarnings(const OfficerFile& file, const RosterLookup& roster);
// The same, each text written in UTF-8 at the end of `texts` (see Problem::utf8), not made a
// QString: the command line writes tens of thousands of them, and each officer's name and each
// piece of a rule's text is encoded once rather than in every line.
std::vector<Problem> officerWarnings(const OfficerFile& file, const RosterLookup& roster,
                                     std::string& texts);

// Writes the fix into the file. The value it replaces is storedValue(record(fix.slot), *field).
void applyFix(OfficerFile& file, const FieldFix& fix);

// The fix in words, for its preview: "把 851 苏婉 的“配偶”改为 850 秦岚" or
// "清除 850 秦岚 的“亲近武将3”（17 张飞）".
QString fixText(const OfficerFile& file, const FieldFix& fix, const RosterLookup& roster);

} // namespace veltrane
