// The whole check of a file against the way it was first put together: each named officer's
// value errors, then the health rules' warnings, the two sorted stably by slot and field. The
// files are the sample's officers repeated (many problems), the same with random bytes changed,
// and files of random bytes (many errors).
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "core/document/FileCheck.h"
#include "core/officerfile/RosterNames.h"
#include "core/officerfile/ValueCheck.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;

namespace {

std::string_view faultRule(ValueFault fault)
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

std::vector<Problem> problemsAsFirstMade(const OfficerFile& file, const CodeTables& tables)
{
    std::vector<Problem> out;
    const RosterNames roster(file, tables);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        if (!isNamedOfficer(rec)) {
            continue;
        }
        for (const FieldMeaning& m : kFieldMeanings) {
            const auto problem = valueProblem(file, rec, m, tables);
            if (problem && problem->fault != ValueFault::EmptySlot) {
                out.push_back(
                    {faultRule(problem->fault), Severity::Error, slot, &m,
                     roster.numbered(officerOfSlot(slot)) + u'：' + problem->about(m.label),
                     std::nullopt});
            }
        }
    }
    std::vector<Problem> rules = officerWarnings(file, tables);
    out.insert(out.end(), rules.begin(), rules.end());
    const auto row = [](const Problem& p) { return p.field - std::begin(kFieldMeanings); };
    std::stable_sort(out.begin(), out.end(), [&](const Problem& a, const Problem& b) {
        return std::pair(a.slot, row(a)) < std::pair(b.slot, row(b));
    });
    return out;
}

void expectSame(const std::vector<Problem>& found, const std::vector<Problem>& expected, int n)
{
    ASSERT_EQ(found.size(), expected.size()) << "file " << n;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Problem& a = found[i];
        const Problem& b = expected[i];
        ASSERT_TRUE(a.rule == b.rule && a.severity == b.severity && a.slot == b.slot &&
                    a.field == b.field && a.text == b.text && a.fix == b.fix)
            << "file " << n << ", problem " << i << ": " << a.text.toStdString() << " / "
            << b.text.toStdString();
    }
}

} // namespace

TEST(FileCheck, ListsWhatTheFirstWayListed)
{
    const CodeTables& tables = test::shippedTables();
    QByteArray sample = sample::buildSampleOfficerFile(tables).bytes();
    for (int slot = 2; slot <= kSlotCount; ++slot) {
        const auto at = [](int s) { return qsizetype(kHeaderSize + recordOffsetInImage(s)); };
        sample.replace(at(slot), kRecordSize, sample.mid(at(1 + slot % 6), kRecordSize));
    }
    std::mt19937_64 random(27);
    std::size_t listed = 0;
    for (int n = 0; n < 60 / test::kSanitizerScale; ++n) {
        OfficerFile file;
        if (n % 3 == 2) {
            file = test::randomOfficerImage(random);
        } else {
            std::copy(sample.begin() + qsizetype(kHeaderSize),
                      sample.begin() + qsizetype(kHeaderSize + kImageSize), file.bytes().begin());
            for (int k = n % 3 == 0 ? 0 : int(random() % 400); k > 0; --k) {
                file.bytes()[random() % kImageSize] = std::uint8_t(random());
            }
        }
        const std::vector<Problem> found = officerProblems(file, tables);
        expectSame(found, problemsAsFirstMade(file, tables), n);
        listed += found.size();
    }
    EXPECT_GT(listed, 10000u);
}

// The command line's route writes every text in UTF-8 from pieces encoded once (the rules' texts,
// the officers' names, the labels): the same problems as the QString route, each text the UTF-8
// of the QString's, on whole files as they lie on disk — the sample's officers repeated, the same
// with random bytes changed, random files of random sizes and files cut short.
TEST(FileCheck, Utf8RouteWritesWhatTheQStringRouteSays)
{
    const CodeTables& tables = test::shippedTables();
    QByteArray sample = sample::buildSampleOfficerFile(tables).bytes();
    for (int slot = 2; slot <= kSlotCount; ++slot) {
        const auto at = [](int s) { return qsizetype(kHeaderSize + recordOffsetInImage(s)); };
        sample.replace(at(slot), kRecordSize, sample.mid(at(1 + slot % 6), kRecordSize));
    }
    std::mt19937_64 random(11);
    OfficerFile image;
    std::string texts;
    std::size_t compared = 0;
    for (int n = 0; n < 60 / test::kSanitizerScale; ++n) {
        QByteArray bytes = n % 4 == 2 ? test::randomOfficerFile(random) : sample;
        if (n % 4 == 1) {
            for (int k = int(random() % 400); k > 0; --k) {
                bytes[qsizetype(random() % std::uint64_t(bytes.size()))] = char(random());
            }
        } else if (n % 4 == 3) {
            bytes.truncate(qsizetype(random() % std::uint64_t(bytes.size())));
        }
        const std::vector<Problem> expected = fileProblems(bytes, tables);
        texts = "kept";
        const std::vector<Problem> found = fileProblems(bytes, tables, image, texts);
        ASSERT_EQ(found.size(), expected.size()) << "file " << n;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const Problem& a = found[i];
            const Problem& b = expected[i];
            const std::string text = texts.substr(a.utf8.first, a.utf8.second);
            ASSERT_TRUE(a.rule == b.rule && a.severity == b.severity && a.slot == b.slot &&
                        a.field == b.field && a.fix == b.fix && a.text.isEmpty())
                << "file " << n << ", problem " << i;
            ASSERT_EQ(text, b.text.toUtf8().toStdString()) << "file " << n << ", problem " << i;
            ASSERT_GE(a.utf8.first, 4u); // after what the buffer held
        }
        compared += found.size();
    }
    EXPECT_GT(compared, 10000u);
}
