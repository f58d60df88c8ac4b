// The whole check of an officer file, as the editor and veltrane-cli check run it: the errors —
// a size other than the game's, values outside their lists, references that are not officer
// numbers or point at a slot without an officer, names or biographies the code tables cannot show
// (retyping them would lose them) — and the warnings of the health rules (HealthCheck.h), one
// list in one order.
//
// An error is what the editor itself refuses to take in: the import refuses the same values.
// Warnings are advice. We know the game's file format, not the game's own rules, so nothing is
// refused for a warning: the player decides.
#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/document/HealthCheck.h"

namespace veltrane {

class CodeTables;

// The problems of the named officers of `file`: by slot, then by field in the form's order (a
// problem of the whole officer, such as a name shared with another, under the family name), an
// error before the warnings of its field. Slots without a name (the game's unused ones) are not
// looked at, except as the target of a reference.
std::vector<Problem> officerProblems(const OfficerFile& file, const CodeTables& tables);
// The same on the UTF-8 route: each text written at the end of `texts` (see Problem::utf8).
std::vector<Problem> officerProblems(const OfficerFile& file, const CodeTables& tables,
                                     std::string& texts);

// The same for a file as it lies on disk, after the problems of the file itself (slot 0, no
// field): a longer file is checked as its first records; a shorter one cannot be read, which is
// its only problem.
std::vector<Problem> fileProblems(const QByteArray& bytes, const CodeTables& tables);
// The same, with the records copied into `image` to be read; a check of many files passes the
// same one for each, so that the heap does not give back and take again 113 KB per file,
// faulting the pages in every time.
std::vector<Problem> fileProblems(const QByteArray& bytes, const CodeTables& tables,
                                  OfficerFile& image);
// The same on the UTF-8 route, as the command line writes them.
std::vector<Problem> fileProblems(const QByteArray& bytes, const CodeTables& tables,
                                  OfficerFile& image, std::string& texts);

struct ProblemCount
{
    int errors = 0;
    int warnings = 0;

    friend bool operator==(const ProblemCount&, const ProblemCount&) = default;
};

ProblemCount countProblems(const std::vector<Problem>& problems);

// "2 个错误，5 个提醒", "1 个错误", "3 个提醒"; empty when there is no problem.
QString countText(ProblemCount count);

} // namespace veltrane
