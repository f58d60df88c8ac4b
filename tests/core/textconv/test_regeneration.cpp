// The committed code tables are exactly what the generator makes from Debian's data, and the
// generator's own figures stay at or above what the tables reached when they were made.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "support/TempDir.h"

namespace veltrane {
namespace {

// Runs the Python generator into a temporary folder, compares both table files it writes with
// those under resources, and then reads the figures it printed to standard output. It needs the
// source tree and a python3 on the path, and fails early when either cannot be found.
TEST(Regeneration, GeneratorRemakesTheCommittedTablesByteForByte)
{
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so on Windows the rest is compiled but not run.
    GTEST_SKIP() << "the generator is a Python tool of the build machine reading Debian's data; "
                    "the native run checks the committed tables";
#endif
    const QString source = test::sourceTree();
    ASSERT_FALSE(source.isEmpty()) << "source tree not found; set VELTRANE_SOURCE_DIR";
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());

    QProcess generator;
    generator.start(python,
                    {source + QStringLiteral("/tools/codetables/make_code_tables.py"), out.path()});
    // False after two minutes, and also when the process never started; the exit code means
    // something only once this has succeeded.
    ASSERT_TRUE(generator.waitForFinished(120000));
    const QString report = QString::fromUtf8(generator.readAllStandardOutput());
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    for (const char* name : {kMainTableFile, kAddonTableFile}) {
        const QString file = QString::fromLatin1(name);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the contents of both
        // tables.
        EXPECT_TRUE(test::readFile(out.filePath(file)) ==
                    test::readFile(source + QStringLiteral("/resources/") + file))
            << name << " differs from what the generator makes; rebuild the target "
            << "veltrane_regenerate_code_tables and commit the result";
    }

    // Each ceiling is the size of the whole set, such as 670 names, so a larger figure means a
    // miscount. A range of 0 to 0 demands exactly zero.
    const struct
    {
        const char* figure;
        int floor;
        int ceiling;
    } figures[] = {
        {"typable GB2312 hanzi", 4880, 6763},
        {"typable kTGH 1-3500", 3222, 3500},
        {"historical names that round-trip", 572, 670},
        {"game codes sharing a GBK code", 0, 0},
        {"typed characters stored outside JIS X 0208 despite a standard form", 0, 0},
    };
    for (const auto& f : figures) {
        // The figure's text is escaped to match literally, and the multiline option lets ^ match
        // at every line of the report: "typable GB2312 hanzi: 4880" yields 4880.
        const QRegularExpression line(
            QStringLiteral("^%1: (\\d+)").arg(QRegularExpression::escape(f.figure)),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(report);
        EXPECT_TRUE(m.hasMatch()) << f.figure << " missing from:\n" << report.toStdString();
        // An absent figure would read as 0 and pass the rows whose range is 0 to 0.
        if (!m.hasMatch()) {
            continue;
        }
        const int value = m.captured(1).toInt();
        EXPECT_GE(value, f.floor) << f.figure;
        EXPECT_LE(value, f.ceiling) << f.figure;
    }
}

} // namespace
} // namespace veltrane
