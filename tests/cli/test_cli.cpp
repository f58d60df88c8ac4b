// veltrane-cli as a user and a script meet it: the built program runs as a process on files in a
// scratch folder, with its backups and settings redirected there. Golden outputs of list, show,
// export, diff and set on the sample file; the exit codes; every bad input refused with a message
// naming the file, exit 2 and nothing written; import then export giving the same document;
// check finding each kind of problem in a file made for it and nothing in a clean one; move and
// swap keeping references; two imports into one file at the same moment.
//
// The goldens live in tests/cli/golden/; VELTRANE_UPDATE_GOLDEN=1 writes them afresh from the
// program's output (then read them before committing).
#include <cstdio>
#include <functional>
#include <random>
#include <set>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/document/Backups.h"
#include "core/document/FileCheck.h"
#include "core/exchange/OfficerExchange.h"
#include "core/officerfile/OfficerRecord.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "support/TempDir.h"
#include "support/Watchdog.h"
#include "tools/sample/SampleOfficers.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using namespace veltrane;
using veltrane::test::readFile;
using veltrane::test::writeFile;

namespace {

QByteArray sampleBytes()
{
    return sample::buildSampleOfficerFile(test::shippedTables()).bytes();
}

char* recordAt(QByteArray& file, int officer)
{
    return file.data() + kHeaderSize + recordOffsetInImage(slotOfOfficer(officer));
}

void setU16(QByteArray& file, int officer, const Field& f, std::uint16_t v)
{
    char* rec = recordAt(file, officer);
    rec[f.offset] = char(v & 0xFF);
    rec[f.offset + 1] = char(v >> 8);
}

void setText(QByteArray& file, int officer, const Field& f, const QByteArray& game)
{
    char* rec = recordAt(file, officer);
    std::fill_n(rec + f.offset, f.size, '\0');
    std::copy_n(game.constData(), std::min<qsizetype>(game.size(), f.size), rec + f.offset);
}

// A game code whose table entry is blank: the editor shows it as two spaces.
QByteArray unshowableCode()
{
    for (std::uint32_t code = 0x8140; code <= 0xFCFC; ++code) {
        if ((code & 0xFF) != 0 && isLeadByte(std::uint8_t(code >> 8)) &&
            test::shippedTables().forward(std::uint16_t(code)) == kBlankEntry) {
            QByteArray bytes;
            bytes.append(char(code >> 8)).append(char(code & 0xFF));
            return bytes;
        }
    }
    ADD_FAILURE() << "the tables give every code a character";
    return {};
}

struct Ran
{
    int code = -1;
    QByteArray out;
    QByteArray err;

    QString errText() const { return QString::fromUtf8(err); }
    QString outText() const { return QString::fromUtf8(out); }
};

class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        sample_ = path(QStringLiteral("MakeData.s11"));
        writeFile(sample_, sampleBytes());
    }

    // As the program names its files in messages: with Windows' own separators there.
    QString path(const QString& name) const
    {
        return QDir::toNativeSeparators(dir_.filePath(name));
    }
#ifdef _WIN32
    // The program's backups go to %APPDATA%\Veltrane\backups, which no variable moves: the
    // sample's own folder there stands for all of them, removed again after the test.
    void TearDown() override
    {
        QDir(backupsRoot()).removeRecursively();
    }
    QString backupsRoot() const
    {
        return backupFolderFor(QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) +
                                   QStringLiteral("/Veltrane/backups"),
                               sample_);
    }
#else
    QString backupsRoot() const
    {
        return path(QStringLiteral("data/Veltrane/backups"));
    }
#endif

    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/veltrane-cli") + kExe;
    }

#ifdef _WIN32
    static constexpr QLatin1StringView kExe{".exe"};
#else
    static constexpr QLatin1StringView kExe{""};
#endif

    Ran run(const QStringList& args, const QByteArray& input = {}) const
    {
        return start(program(), args, input);
    }

    // A shell command line in the scratch folder, as a user types it: for what QProcess cannot
    // set up (arguments that are not UTF-8, standard output closed or on a device). $CLI is the
    // program, $F the sample file.
    Ran shell(const QString& script, const QByteArray& input = {}) const
    {
        return start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, input);
    }

    // Starts veltrane-cli with `args`, its backups and settings in the scratch folder.
    void start(QProcess& p, const QStringList& args) const
    {
        launch(p, program(), args);
    }

    void launch(QProcess& p, const QString& command, const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Where QStandardPaths puts the backups and looks for the settings: the scratch folder.
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("CLI"), program());
        env.insert(QStringLiteral("F"), sample_);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir_.path());
        p.start(command, args);
    }

    Ran start(const QString& command, const QStringList& args, const QByteArray& input) const
    {
        QProcess p;
        launch(p, command, args);
        if (!p.waitForStarted(10000)) {
            ADD_FAILURE() << "veltrane-cli did not start: " << p.errorString().toStdString();
            return {};
        }
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "veltrane-cli did not finish: " << args.join(u' ').toStdString();
            p.kill();
            p.waitForFinished();
            return {};
        }
        return Ran{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    // Every file below the scratch folder with its bytes: what "writes nothing" compares.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            QFile file(f);
            files.insert(f, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
        return files;
    }

    QTemporaryDir dir_;
    QString sample_;
};

void expectGolden(const QString& name, const QByteArray& actual)
{
    const QString file =
        qEnvironmentVariable("VELTRANE_SOURCE_DIR") + QStringLiteral("/tests/cli/golden/") + name;
    if (qEnvironmentVariableIsSet("VELTRANE_UPDATE_GOLDEN")) {
        writeFile(file, actual);
        return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no golden " << file.toStdString();
    const QList<QByteArray> want = f.readAll().split('\n');
    const QList<QByteArray> got = actual.split('\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QByteArray w = want.value(i, "<end>");
        const QByteArray g = got.value(i, "<end>");
        if (w != g) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1
                          << ":\n  golden: " << w.toStdString()
                          << "\n  output: " << g.toStdString();
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST_F(Cli, GoldenOutputsOfTheSampleFile)
{
    const struct
    {
        const char* golden;
        QStringList args;
    } cases[] = {
        {"list.txt", {"list", sample_}},
        {"list.json", {"list", sample_, "--json"}},
        {"show-850.txt", {"show", sample_, "850"}},
        {"show-852.txt", {"show", sample_, "852"}},
        {"show-850.json", {"show", sample_, "850", "--json"}},
        {"export.json", {"export", sample_, "--officers", "850-852,999"}},
        {"export.csv", {"export", sample_, "--format", "csv", "--officers", "850-852,999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const Ran r = run(c.args);
        EXPECT_EQ(r.code, 0) << r.errText().toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.errText().toStdString();
        expectGolden(QString::fromLatin1(c.golden), r.out);
    }
}

TEST_F(Cli, ExportToAFileWritesWhatStandardOutputGets)
{
    const Ran toStdout = run({"export", sample_, "--format", "csv"});
    const QString out = path(QStringLiteral("all.csv"));
    const Ran toFile = run({"export", sample_, "-o", out}); // the format from the suffix
    EXPECT_EQ(toFile.code, 0) << toFile.errText().toStdString();
    EXPECT_TRUE(toFile.out.isEmpty());
    EXPECT_EQ(readFile(out), toStdout.out);
    EXPECT_TRUE(toStdout.out.startsWith("\xEF\xBB\xBF"));
}

// Standard output that cannot take the data (a full device, a closed stream) fails every
// command that prints with exit 2 and the reason; a failure after an import wrote its file still
// says what was written.
TEST_F(Cli, StandardOutputThatFailsIsAFailure)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a POSIX shell to close standard output or send it to /dev/full";
#else
    const QString doc = path(QStringLiteral("edit.json"));
    QByteArray edit = run({"export", sample_, "--officers", "850"}).out;
    edit.replace("\"leadership\": 88", "\"leadership\": 99");
    const qsizetype raw = edit.indexOf(",\n      \"raw\"");
    ASSERT_GT(raw, 0);
    edit.remove(raw, edit.indexOf('\n', raw + 2) - raw);
    writeFile(doc, edit);

    const struct
    {
        const char* tag;
        const char* redirect;
        const char* reason;
    } outputs[] = {
        {"a full device", ">/dev/full", "标准输出：No space left on device"},
        {"closed", ">&-", "标准输出：Bad file descriptor"},
    };
    const char* commands[] = {
        "list \"$F\"",   "list \"$F\" --json",        "show \"$F\" 850",   "show \"$F\" 850 --json",
        "export \"$F\"", "diff \"$F\" \"$F\" --json", "text to-game 秦岚", "export \"$F\" -o -",
        "export --help",
    };
    for (const auto& o : outputs) {
        for (const char* c : commands) {
            SCOPED_TRACE(std::string(o.tag) + ": " + c);
            const Ran r = shell(QStringLiteral("\"$CLI\" %1 %2")
                                    .arg(QString::fromUtf8(c), QLatin1String(o.redirect)));
            EXPECT_EQ(r.code, 2);
            EXPECT_TRUE(r.errText().contains(QString::fromUtf8(o.reason)))
                << r.errText().toStdString();
        }
    }

    // The import wrote, says so, and still fails for the lines it could not print.
    const QByteArray before = readFile(sample_);
    const Ran r = shell(QStringLiteral("\"$CLI\" import \"$F\" edit.json >/dev/full"));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.errText().contains(QStringLiteral("已写入 1 名武将的改动")))
        << r.errText().toStdString();
    EXPECT_TRUE(r.errText().contains(QStringLiteral("标准输出：No space left on device")));
    EXPECT_NE(readFile(sample_), before);
#endif
}

// -o takes a regular file (or where none is yet); a named pipe or a device is refused before
// anything is opened, and "-" and /dev/stdout are standard output.
TEST_F(Cli, ExportOutputMustBeARegularFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes or device nodes in the file system";
#else
    const QString fifo = path(QStringLiteral("pipe.json"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A device of our own where we may make one: run as root, an export that replaced the device
    // with a file would otherwise replace the system's /dev/null. Elsewhere /dev/full, which a
    // user cannot replace.
    QString device = QStringLiteral("/dev/full");
    if (geteuid() == 0) {
        device = path(QStringLiteral("null.json"));
        ASSERT_EQ(mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    const auto before = snapshot();
    {
        // Opening the pipe to write would wait for a reader for ever.
        test::Watchdog guard("export -o onto a named pipe", std::chrono::seconds(20));
        for (const QString& target : {fifo, device}) {
            SCOPED_TRACE(target.toStdString());
            const Ran r = run({"export", sample_, "-o", target});
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.errText(),
                      QStringLiteral("veltrane-cli: %1: 无法写入（不是普通文件）\n").arg(target));
        }
    }
    struct stat st = {};
    EXPECT_TRUE(stat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
        << "the pipe is a pipe still";
    EXPECT_TRUE(stat(QFile::encodeName(device).constData(), &st) == 0 && S_ISCHR(st.st_mode))
        << "the device is a device still";
    EXPECT_EQ(snapshot(), before);

    const Ran plain = run({"export", sample_, "--officers", "850-851"});
    for (const char* out : {"-", "/dev/stdout", "/dev/../dev/stdout"}) {
        SCOPED_TRACE(out);
        const Ran r = run({"export", sample_, "--officers", "850-851", "-o", out});
        EXPECT_EQ(r.code, 0) << r.errText().toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.errText().toStdString();
        EXPECT_EQ(r.out, plain.out);
    }
    EXPECT_EQ(snapshot(), before);
#endif
}

// The officer file itself is no place for an export, however its path is spelt; an officer
// named twice is exported once.
TEST_F(Cli, ExportNeverOverwritesTheOfficerFile)
{
    QDir(dir_.path()).mkdir(QStringLiteral("x"));
    QStringList spellings{sample_, path(QStringLiteral("x/../MakeData.s11")),
                          QStringLiteral("./x/../MakeData.s11")};
#ifndef _WIN32
    // On Windows QFile::link makes a .lnk shortcut, a file of its own and no other spelling.
    ASSERT_TRUE(QFile::link(sample_, path(QStringLiteral("link.s11"))));
    spellings << path(QStringLiteral("link.s11"));
#endif
    const auto before = snapshot();
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        const Ran r = run({"export", sample_, "-o", spelling});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.errText().contains(QStringLiteral("不能把导出写到新武将档本身")))
            << r.errText().toStdString();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(backupsRoot()));

    EXPECT_EQ(run({"export", sample_, "--officers", "850,850,850-851"}).out,
              run({"export", sample_, "--officers", "850-851"}).out);
}

// "-" is standard input; an import writes its officer file, so "-" is refused there, even when
// a file of that name lies in the current folder.
TEST_F(Cli, ImportRefusesStandardInputAsTheOfficerFile)
{
    writeFile(path(QStringLiteral("-")), sampleBytes());
    const QString doc = path(QStringLiteral("850.json"));
    QByteArray edit = run({"export", sample_, "--officers", "850"}).out;
    edit.replace("\"leadership\": 88", "\"leadership\": 99");
    writeFile(doc, edit);
    const auto before = snapshot();
    const Ran r = run({"import", "-", doc}, sampleBytes());
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.errText().contains(QStringLiteral("“-”（标准输入）不能作为要写入的新武将档")))
        << r.errText().toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(backupsRoot()));
}

// A folder named in GBK bytes (三国, as an old archive unzips): every command opens the files in
// it, an import backs up and writes, and messages show the name with U+FFFD for what cannot be
// read. Only a name that names nothing is "路径含有无法识别的字符".
TEST_F(Cli, PathsThatAreNotUtf8)
{
#ifdef _WIN32
    GTEST_SKIP() << "file names are UTF-16 on Windows, never undecodable bytes";
#else
    const QString setUp = QStringLiteral("G=$(printf '\\310\\375\\271\\372'); ");
    ASSERT_EQ(
        shell(setUp + QStringLiteral("mkdir \"$G\" && cp \"$F\" \"$G/\" && cp \"$F\" \"$G.s11\""))
            .code,
        0);
    QByteArray edit = run({"export", sample_, "--officers", "850"}).out;
    edit.replace("\"leadership\": 88", "\"leadership\": 99");
    writeFile(path(QStringLiteral("edit.json")), edit);
    const QByteArray list = run({"list", sample_}).out;
    const QString shown = QString(4, QChar::ReplacementCharacter);

    const struct
    {
        const char* tag;
        const char* command;
        int code;
        const char* says; // in standard error
    } cases[] = {
        {"list in the folder", "list \"$G/MakeData.s11\"", 0, ""},
        {"a file named in GBK", "list \"$G.s11\"", 0, ""},
        {"the tables from the folder",
         "cp \"$(dirname \"$CLI\")\"/*.tbl \"$G/\" && \"$CLI\" list \"$F\" --tables \"$G\"", 0, ""},
        {"export into the folder", "export \"$F\" -o \"$G/all.json\"", 0,
         "/all.json: 已导出 150 名武将"},
        {"missing in the folder", "list \"$G/none.s11\"", 2,
         "/none.s11: 无法读取（No such file or directory）"},
        {"a folder that is not there", "list \"$(printf '\\310\\375')/x.s11\"", 2,
         "x.s11: 路径含有无法识别的字符"},
        {"export to a GBK name", "export \"$F\" -o \"$G.json\"", 2, "路径含有无法识别的字符"},
        {"import into a GBK name", "import \"$G.s11\" edit.json", 2,
         "路径含有无法识别的字符（文件名不是 UTF-8"},
        {"import into the folder", "import \"$G/MakeData.s11\" edit.json", 0,
         "/MakeData.s11: 已写入 1 名武将的改动"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        QString command = QString::fromUtf8(c.command);
        if (!command.startsWith(u'c')) {
            command.prepend(QStringLiteral("\"$CLI\" "));
        }
        const Ran r = shell(setUp + command);
        EXPECT_EQ(r.code, c.code) << r.errText().toStdString();
        EXPECT_TRUE(r.errText().contains(QString::fromUtf8(c.says))) << r.errText().toStdString();
        if (c.code == 0 && command.contains(QStringLiteral(" list "))) {
            EXPECT_EQ(r.out, list);
        }
        if (QString::fromUtf8(c.says).contains(u'/')) {
            EXPECT_TRUE(r.errText().contains(shown + u'/')) << "the folder's name as it reads";
        }
    }
    // What the import wrote, where it wrote it, and its backup of the file as it was.
    const Ran check = shell(
        setUp + QStringLiteral("\"$CLI\" show \"$G/MakeData.s11\" 850 && test -s \"$G/all.json\""));
    EXPECT_EQ(check.code, 0);
    EXPECT_TRUE(check.outText().contains(QStringLiteral("统率\t99\n")));
    QStringList backups;
    QDirIterator it(backupsRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        backups << it.next();
    }
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readFile(backups[0]), sampleBytes());
#endif
}

// A folder named in Chinese and in Korean, which no ANSI code page of Windows holds together:
// the file in it is read, and messages name it as it is spelt.
TEST_F(Cli, PathsInAnyScriptAreReadAndNamed)
{
    const QString folder = path(QStringLiteral("三国志 삼국지"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir::toNativeSeparators(folder + QStringLiteral("/MakeData.s11"));
    writeFile(file, sampleBytes());
    const Ran listed = run({"list", file});
    EXPECT_EQ(listed.code, 0) << listed.errText().toStdString();
    EXPECT_EQ(listed.out, run({"list", sample_}).out);
    const QString missing = QDir::toNativeSeparators(folder + QStringLiteral("/none.s11"));
    const Ran refused = run({"list", missing});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.errText().contains(missing + QStringLiteral(": ")))
        << refused.errText().toStdString();
}

// The sample file and a copy with one change of each kind diff can report.
TEST_F(Cli, DiffNamesFieldsAndBytesNoFieldNames)
{
    QByteArray edited = sampleBytes();
    edited[3] = char(0xAA);                              // the header
    recordAt(edited, 850)[leadership.offset] = char(90); // a number
    setU16(edited, 850, spouse, 852);                    // a reference, named by its roster
    setText(edited, 851, givenName,
            sample::toGameText(test::shippedTables(), QStringLiteral("雪")));
    recordAt(edited, 853)[20] = char(0x11); // preserved bytes, two runs
    recordAt(edited, 853)[21] = char(0x22);
    recordAt(edited, 853)[700] = char(0x33);
    recordAt(edited, 854)[commitMarker.offset] = char(3);
    recordAt(edited, 854)[debateSkills.offset] ^= char(0x81); // a skill and an unused bit
    edited.append("\x01\x02", 2);                             // a tail
    const QString b = path(QStringLiteral("edited.s11"));
    writeFile(b, edited);

    const Ran text = run({"diff", sample_, b});
    EXPECT_EQ(text.code, 1) << text.errText().toStdString();
    expectGolden(QStringLiteral("diff.txt"), text.out);
    const Ran json = run({"diff", sample_, b, "--json"});
    EXPECT_EQ(json.code, 1);
    expectGolden(QStringLiteral("diff.json"), json.out);

    const Ran same = run({"diff", sample_, sample_});
    EXPECT_EQ(same.code, 0);
    EXPECT_TRUE(same.out.isEmpty());
    const Ran sameJson = run({"diff", sample_, sample_, "--json"});
    EXPECT_EQ(sameJson.code, 0);
    EXPECT_EQ(sameJson.out, "[]\n");
}

TEST_F(Cli, ExitCodesAndUsageErrors)
{
    const struct
    {
        const char* tag;
        QStringList args;
        int code;
        const char* says; // in standard output for 0, standard error otherwise
    } cases[] = {
        {"program help", {"--help"}, 0, "用法：veltrane-cli 命令"},
        {"version", {"--version"}, 0, "veltrane-cli 1.0.0.0"},
        {"list help", {"list", "--help"}, 0, "用法：veltrane-cli list 文件"},
        {"show help", {"show", "-h"}, 0, "用法：veltrane-cli show 文件 编号"},
        {"export help", {"export", "--help"}, 0, "--officers <编号>"},
        {"import help", {"import", "--help"}, 0, "--dry-run"},
        {"diff help", {"diff", "--help"}, 0, "用法：veltrane-cli diff"},
        {"check help", {"check", "--help"}, 0, "用法：veltrane-cli check"},
        {"text help", {"text", "--help"}, 0, "from-game"},
        {"text to game", {"text", "to-game", "秦岚"}, 0, "90609792"},
        {"text from game", {"text", "from-game", "8e71 8d74"}, 0, "子衡"},
        {"nothing", {}, 2, "用法"},
        {"unknown command", {"lsit", sample_}, 2, "没有命令“lsit”"},
        {"too few arguments", {"show", sample_}, 2, "参数的个数不对"},
        {"too many arguments", {"list", sample_, sample_}, 2, "参数的个数不对"},
        {"unknown option", {"list", sample_, "--jsno"}, 2, "没有选项 jsno"},
        {"option without its value", {"export", sample_, "--officers"}, 2, "选项有误"},
        {"officer below the range", {"show", sample_, "849"}, 2, "“849”不是新武将的编号"},
        {"officer not a number", {"show", sample_, "秦岚"}, 2, "不是新武将的编号"},
        {"reversed range", {"export", sample_, "--officers", "852-850"}, 2, "“852-850”"},
        {"range past the end", {"export", sample_, "--officers", "990-1000"}, 2, "“990-1000”"},
        {"unknown format", {"export", sample_, "--format", "xml"}, 2, "“xml”不是 json 或 csv"},
        {"import target", {"import", sample_, sample_, "--to", "1000"}, 2, "--to"},
        {"text direction", {"text", "sideways", "秦"}, 2, "不是 to-game 或 from-game"},
        {"text not hex", {"text", "from-game", "8e7"}, 2, "不是十六进制的字节"},
        {"text not storable", {"text", "to-game", "秦€"}, 2, "游戏无法存储的字符：€"},
        {"tables missing", {"list", sample_, "--tables", path("none")}, 2, "无法读取码表"},
    };
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const Ran r = run(c.args);
        EXPECT_EQ(r.code, c.code) << r.errText().toStdString();
        const QString where = c.code == 0 ? r.outText() : r.errText();
        EXPECT_TRUE(where.contains(QString::fromUtf8(c.says)))
            << "out: " << r.outText().toStdString() << "\nerr: " << r.errText().toStdString();
        if (c.code != 0) {
            EXPECT_TRUE(r.out.isEmpty()) << r.outText().toStdString();
        }
    }
    EXPECT_EQ(snapshot(), before);
}

// A copy of the program with no code tables beside it reads them from the game folder the editor
// keeps in Qorvendal.ini beside the program; --tables still wins, and without either the error
// names the tables where they belong, beside the program.
TEST_F(Cli, TheTablesComeFromTheGameFolderWhenNoneLieBesideTheProgram)
{
    const QString folder = path(QStringLiteral("tools"));
    const QString copy = folder + QStringLiteral("/veltrane-cli") + kExe;
    const QString game = path(QStringLiteral("game")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(game + QStringLiteral("empty")));
    ASSERT_TRUE(QFile::copy(program(), copy));
    for (const char* table : {kMainTableFile, kAddonTableFile}) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + u'/' + table,
                                game + QLatin1String(table)));
    }
    const QByteArray list = run({"list", sample_}).out;
    ASSERT_FALSE(list.isEmpty());
    const QString ini = folder + QStringLiteral("/Qorvendal.ini");

    const struct
    {
        const char* tag;
        QString stored; // in Qorvendal.ini; empty: no file
        QStringList more;
        int code;
        QString says;
    } cases[] = {
        {"no game folder set",
         {},
         {},
         2,
         QDir::toNativeSeparators(folder + QStringLiteral("/jis2gbk.tbl"))},
        {"the game folder holds them", game, {}, 0, {}},
        {"--tables wins over the game folder",
         game,
         {"--tables", path("none")},
         2,
         QDir::toNativeSeparators(path(QStringLiteral("none/jis2gbk.tbl")))},
        {"a game folder without them",
         game + QStringLiteral("empty/"),
         {},
         2,
         QDir::toNativeSeparators(folder + QStringLiteral("/jis2gbk.tbl"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        QFile::remove(ini);
        if (!c.stored.isEmpty()) {
            writeFile(ini, c.stored.toUtf8());
        }
        const Ran r = start(copy, QStringList{"list", sample_} + c.more, {});
        EXPECT_EQ(r.code, c.code) << r.errText().toStdString();
        if (c.code == 0) {
            EXPECT_EQ(r.out, list);
        } else {
            EXPECT_TRUE(r.errText().contains(QStringLiteral("无法读取码表")) &&
                        r.errText().contains(c.says))
                << r.errText().toStdString();
        }
    }
}

// Each command refuses an officer file it cannot use: the message names the file and the
// reason, the exit code is 2, nothing is written anywhere.
TEST_F(Cli, BadOfficerFilesAreRefusedAndNothingIsWritten)
{
    const QString missing = path(QStringLiteral("missing.s11"));
    const QString shortFile = path(QStringLiteral("short.s11"));
    writeFile(shortFile, sampleBytes().left(qsizetype(kMinimumFileSize) - 1));
    const QString folder = path(QStringLiteral("folder.s11"));
    QDir().mkpath(folder);
    const QString locked = path(QStringLiteral("locked.s11"));
    writeFile(locked, sampleBytes());
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    const QString document = path(QStringLiteral("850.json"));
    writeFile(document, exportOfficers(OfficerFile(), std::vector<int>{850}, OfficerFormat::Json,
                                       test::shippedTables()));

    struct Bad
    {
        const char* tag;
        QString file;
        const char* reason;
    };
    // 1 GiB with holes, outside the scratch folder, which snapshot() reads whole.
    QTemporaryDir elsewhere;
    const QString huge = QDir::toNativeSeparators(elsewhere.filePath(QStringLiteral("huge.s11")));
    writeFile(huge, sampleBytes());
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 30));
#ifdef _WIN32
    // Qt reports the system's own text there, in the language of that Windows.
    const QByteArray notFound = [&] {
        QFile f(missing);
        f.open(QIODevice::ReadOnly);
        return f.errorString().toUtf8();
    }();
#else
    const QByteArray notFound = "No such file or directory";
#endif
    std::vector<Bad> bad = {
        {"missing", missing, notFound.constData()},
        {"short", shortFile, "短于新武将档"},
        {"a folder", folder, "不是普通文件"},
        {"far larger than an officer file", huge, "文件过大：1,073,741,824 字节"},
    };
#ifndef _WIN32            // where a file's mode can take away reading
    if (geteuid() != 0) { // root reads it anyway
        bad.push_back({"unreadable", locked, "Permission denied"});
    }
#endif
    const std::vector<std::function<QStringList(const QString&)>> commands = {
        [](const QString& f) {
            return QStringList{"list", f};
        },
        [](const QString& f) {
            return QStringList{"show", f, "850", "--json"};
        },
        [](const QString& f) {
            return QStringList{"export", f};
        },
        [&](const QString& f) {
            return QStringList{"export", f, "-o", path("out.json")};
        },
        [&](const QString& f) {
            return QStringList{"diff", f, sample_};
        },
        [&](const QString& f) {
            return QStringList{"diff", sample_, f};
        },
        [&](const QString& f) {
            return QStringList{"import", f, document};
        },
        [&](const QString& f) {
            return QStringList{"import", sample_, f};
        }, // as the input
        [](const QString& f) {
            return QStringList{"check", f};
        },
    };
    const auto before = snapshot();
    for (const Bad& b : bad) {
        for (const auto& command : commands) {
            const QStringList args = command(b.file);
            const bool asDocument = args[0] == u"import" && args[2] == b.file;
            if ((asDocument && (b.file == shortFile || b.file == huge)) ||
                (b.file == shortFile && args[0] == u"check")) {
                continue; // a bad document is refused as such; check reports a short file
            }
            SCOPED_TRACE(std::string(b.tag) + ": " + args.join(u' ').toStdString());
            const Ran r = run(args);
            EXPECT_EQ(r.code, 2);
            EXPECT_TRUE(r.errText().contains(b.file)) << r.errText().toStdString();
            EXPECT_TRUE(r.errText().contains(QString::fromUtf8(b.reason)))
                << r.errText().toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.outText().toStdString();
        }
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(backupsRoot()));
}

// A document the import refuses changes nothing: every problem is told, with the document's
// name, and neither the officer file nor the backup folder is touched.
TEST_F(Cli, BadDocumentsAreRefusedWhole)
{
    QByteArray json = exportOfficers(OfficerFile(), std::vector<int>{850, 851}, OfficerFormat::Json,
                                     test::shippedTables());
    QByteArray outOfRange = json;
    outOfRange.replace("\"leadership\": 0", "\"leadership\": 300");
    QByteArray csv = exportOfficers(OfficerFile(), std::vector<int>{850}, OfficerFormat::Csv,
                                    test::shippedTables());
    QByteArray csvOutOfRange = csv;
    csvOutOfRange.replace("\r\n850,", "\r\n1850,");
    QByteArray noOfficer = json;
    noOfficer.replace("\"father\": 0", "\"father\": 5000");
    QByteArray exponent = json;
    exponent.replace("\"leadership\": 0", "\"leadership\": 1e2");
    QByteArray twice = json;
    twice.replace("\"leadership\": 0", "\"leadership\": 10, \"leadership\": 200");
    QByteArray csvHex = csv;
    csvHex.replace("\r\n850,", "\r\n0x352,");

    const struct
    {
        const char* tag;
        const char* name;
        QByteArray bytes;
        QStringList says;
    } cases[] = {
        {"malformed JSON", "a.json", json.left(json.size() / 2), {"JSON"}},
        {"malformed CSV", "a.csv", csv + "851,\"unterminated\r\n", {"第 3 行"}},
        {"a value out of range", "b.json", outOfRange, {"统率", "300"}},
        {"a CSV officer out of range", "b.csv", csvOutOfRange, {"编号", "1850"}},
        {"a reference to no officer", "d.json", noOfficer, {"父亲", "5000", "不是武将编号"}},
        {"a number with an exponent", "e.json", exponent, {"统率", "1e2", "须是整数"}},
        {"a key twice", "f.json", twice, {"统率", "不止一次"}},
        {"a CSV number in hexadecimal", "c.csv", csvHex, {"编号", "0x352"}},
        {"an empty document", "c.json", QByteArray(), {"c.json"}},
    };
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const QString doc = path(QString::fromLatin1(c.name));
        writeFile(doc, c.bytes);
        const auto withDocument = snapshot();
        for (const bool dryRun : {false, true}) {
            QStringList args{"import", sample_, doc};
            if (dryRun) {
                args << "--dry-run";
            }
            const Ran r = run(args);
            EXPECT_EQ(r.code, 2);
            EXPECT_TRUE(r.out.isEmpty()) << r.outText().toStdString();
            EXPECT_TRUE(r.errText().contains(doc)) << r.errText().toStdString();
            EXPECT_TRUE(r.errText().contains(QStringLiteral("没有导入任何武将")))
                << r.errText().toStdString();
            for (const QString& s : c.says) {
                EXPECT_TRUE(r.errText().contains(s)) << r.errText().toStdString();
            }
            EXPECT_EQ(snapshot(), withDocument);
        }
        QFile::remove(doc);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(backupsRoot()));
}

// Officers exported from the sample and imported into another file come out of it as the very
// same document, in both formats.
TEST_F(Cli, ImportThenExportRoundTrips)
{
    for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(format);
        const QString target = path(QStringLiteral("target.s11"));
        writeFile(target, sample::OfficerFileBuilder(7).bytes());
        const QString doc = path(QStringLiteral("officers.") + QLatin1String(format));
        const QStringList officers{"--officers", "850-861,999", "--format", format};
        const Ran out = run(QStringList{"export", sample_, "-o", doc} + officers);
        ASSERT_EQ(out.code, 0) << out.errText().toStdString();

        const Ran in = run({"import", target, doc});
        EXPECT_EQ(in.code, 0) << in.errText().toStdString();
        EXPECT_TRUE(in.outText().contains(QStringLiteral("850 新武将1\t姓\t（空） → 秦")))
            << in.outText().toStdString();
        const Ran again = run(QStringList{"export", target} + officers);
        EXPECT_EQ(again.code, 0);
        EXPECT_EQ(again.out, readFile(doc));
        QFile::remove(target);
    }
}

// An edited document changes what it edits, prints it, and leaves a backup of the file as it
// was, where the editor keeps its own; --dry-run prints the same and writes nothing.
TEST_F(Cli, ImportBacksUpAndPrintsWhatChanged)
{
    QByteArray doc = run({"show", sample_, "850", "--json"}).out;
    doc = "{\"format\": \"veltrane-officers\", \"version\": 1, \"officers\": [" + doc + "]}";
    doc.replace("\"leadership\": 88", "\"leadership\": 99");
    const qsizetype raw = doc.indexOf(",\n  \"raw\"");
    doc.remove(raw, doc.indexOf('\n', raw + 2) - raw); // without raw, so the edit counts
    const QString docPath = path(QStringLiteral("edit.json"));
    writeFile(docPath, doc);
    const QByteArray original = readFile(sample_);
    const QByteArray changeLine = "850 秦岚\t统率\t88 → 99\n";

    const auto before = snapshot();
    const Ran dry = run({"import", sample_, docPath, "--dry-run"});
    EXPECT_EQ(dry.code, 0) << dry.errText().toStdString();
    EXPECT_EQ(dry.out, changeLine);
    EXPECT_TRUE(dry.errText().contains(QStringLiteral("试运行")));
    EXPECT_EQ(snapshot(), before);

    const Ran wet = run({"import", sample_, docPath});
    EXPECT_EQ(wet.code, 0) << wet.errText().toStdString();
    EXPECT_EQ(wet.out, changeLine);
    QByteArray expected = original;
    recordAt(expected, 850)[leadership.offset] = char(99);
    EXPECT_EQ(readFile(sample_), expected);
    QStringList backups;
    QDirIterator it(backupsRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        backups << it.next();
    }
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readFile(backups[0]), original);
    EXPECT_TRUE(wet.errText().contains(QDir::toNativeSeparators(backups[0])))
        << wet.errText().toStdString();

    // The same document again: nothing to change, nothing written, no second backup.
    const auto afterImport = snapshot();
    const Ran same = run({"import", sample_, docPath});
    EXPECT_EQ(same.code, 0);
    EXPECT_TRUE(same.out.isEmpty());
    EXPECT_EQ(snapshot(), afterImport);

    // From standard input into another slot.
    const Ran moved = run({"import", sample_, "-", "--to", "860"}, doc);
    EXPECT_EQ(moved.code, 0) << moved.errText().toStdString();
    EXPECT_TRUE(moved.outText().startsWith(QStringLiteral("860 张铁\t")))
        << moved.outText().toStdString();
    // Every field the form shows is now 850's.
    EXPECT_EQ(run({"show", sample_, "860"}).out.replace("860", "850"),
              run({"show", sample_, "850"}).out.replace("860", "850"));
}

// Two imports into one file at the same moment, one changing 850 and the other 999, 100 times:
// each run either writes its change and says so, or is refused (the other was saving, or had
// just written the file) and writes nothing. A change reported as written is never lost.
TEST_F(Cli, TwoImportsAtOnceNeverLoseAChangeReportedAsWritten)
{
    constexpr int kRounds = 100;
    const QByteArray original = sampleBytes();
    const struct Side
    {
        int officer;
        QString document;
    } sides[] = {{850, path(QStringLiteral("850.json"))}, {999, path(QStringLiteral("999.json"))}};
    const auto leadershipOf = [](const QByteArray& file, int officer) {
        return int(std::uint8_t(file[qsizetype(
            kHeaderSize + recordOffsetInImage(slotOfOfficer(officer)) + leadership.offset)]));
    };
    for (const Side& side : sides) {
        QByteArray changed = original;
        recordAt(changed, side.officer)[leadership.offset] = char(123);
        OfficerFile image;
        std::copy_n(changed.constData() + kHeaderSize, kImageSize,
                    reinterpret_cast<char*>(image.bytes().data()));
        writeFile(side.document, exportOfficers(image, std::vector<int>{side.officer},
                                                OfficerFormat::Json, test::shippedTables()));
        ASSERT_NE(leadershipOf(original, side.officer), 123);
    }

    int bothWritten = 0;
    int refusedChanged = 0;
    int refusedLocked = 0;
    int notStarted = 0;
    QElapsedTimer took;
    took.start();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        writeFile(sample_, original);
        QProcess runs[2];
        for (int i = 0; i < 2; ++i) {
            start(runs[i], {"import", sample_, sides[i].document});
        }
        for (QProcess& p : runs) {
            if (!p.waitForFinished(30000)) {
                p.kill();
                p.waitForFinished();
            }
        }
        // A program that never started has no exit code to read, and the round raced nothing:
        // Wine was seen to fail a start now and then under this load. Such rounds are run again,
        // a few at most.
        if (runs[0].error() == QProcess::FailedToStart ||
            runs[1].error() == QProcess::FailedToStart) {
            const QProcess& p = runs[0].error() == QProcess::FailedToStart ? runs[0] : runs[1];
            ASSERT_LT(++notStarted, 5) << p.errorString().toStdString();
            --round;
            continue;
        }
        const QByteArray disk = readFile(sample_);
        int written = 0;
        for (int i = 0; i < 2; ++i) {
            QProcess& p = runs[i];
            ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            const bool onDisk = leadershipOf(disk, sides[i].officer) == 123;
            if (p.exitCode() == 0) {
                EXPECT_TRUE(err.contains(QStringLiteral("已写入 1 名武将的改动")))
                    << err.toStdString();
                EXPECT_TRUE(onDisk) << sides[i].officer << " reported written and lost";
                ++written;
                continue;
            }
            EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
            EXPECT_FALSE(onDisk) << sides[i].officer << " refused and written";
            if (err.contains(QStringLiteral("读取后已被其他程序改动，没有写入"))) {
                ++refusedChanged;
            } else if (err.contains(QStringLiteral("另一个程序正在保存此文件"))) {
                ++refusedLocked;
            } else {
                ADD_FAILURE() << "refused for another reason: " << err.toStdString();
            }
        }
        EXPECT_GE(written, 1) << "one of two imports always gets through";
        bothWritten += written == 2 ? 1 : 0;
    }
    std::printf("[ race     ] %d rounds in %lld ms: both written %d, one refused as changed "
                "elsewhere %d, one refused while the other saved %d\n",
                kRounds, static_cast<long long>(took.elapsed()), bothWritten, refusedChanged,
                refusedLocked);
}

std::uint16_t u16At(const QByteArray& file, int officer, const Field& f)
{
    const auto* rec = reinterpret_cast<const std::uint8_t*>(
        file.constData() + kHeaderSize + recordOffsetInImage(slotOfOfficer(officer)));
    return std::uint16_t(rec[f.offset] | rec[f.offset + 1] << 8);
}

// The sample with one problem of every rule, errors and warnings, each on an officer of its own
// where it can be.
QByteArray everyRuleFile()
{
    QByteArray f = sampleBytes();
    recordAt(f, 850)[skill.offset] = char(150); // not in its list
    setU16(f, 851, father, 1234);               // not an officer
    std::copy_n(unshowableCode().constData(), 2, recordAt(f, 853) + biography.offset + 10);
    setU16(f, 852, spouse, 856);                          // an empty slot
    setU16(f, 854, relationEntry(likedOfficers, 0), 854); // oneself
    setU16(f, 855, spouse, 857);                          // not married back
    setU16(f, 857, swornSibling1, 858);                   // not sworn back
    setU16(f, 858, swornSibling1, 859);
    setU16(f, 858, swornSibling2, 859); // twice
    setU16(f, 859, relationEntry(likedOfficers, 0), 17);
    setU16(f, 859, relationEntry(likedOfficers, 1), 17); // liked twice
    setU16(f, 859, relationEntry(dislikedOfficers, 0), 20);
    setU16(f, 859, relationEntry(dislikedOfficers, 1), 20); // disliked twice
    setU16(f, 860, relationEntry(likedOfficers, 0), 30);
    setU16(f, 860, relationEntry(dislikedOfficers, 0), 30); // liked and disliked
    setU16(f, 857, compatibleOfficer, 858);                 // another compatibility
    setU16(f, 858, father, 861);
    setU16(f, 858, birthYear, u16At(f, 861, birthYear) - 1); // a father born later
    setU16(f, 859, mother, 851);
    setU16(f, 859, birthYear, u16At(f, 851, birthYear) + 5); // a mother of five
    setU16(f, 860, mother, 854);                             // a mother who is a man
    setU16(f, 857, debutYear, u16At(f, 857, birthYear) - 1); // a debut before the birth
    setU16(f, 853, deathYear, u16At(f, 853, birthYear) - 1); // a death before the birth
    setU16(f, 852, debutYear, u16At(f, 852, birthYear) + 10);
    setU16(f, 852, deathYear, u16At(f, 852, birthYear) + 5); // a death before the debut
    std::copy_n(recordAt(f, 850) + familyName.offset, familyName.size,
                recordAt(f, 862) + familyName.offset);
    std::copy_n(recordAt(f, 850) + givenName.offset, givenName.size,
                recordAt(f, 862) + givenName.offset); // the same name
    f.append(3, '\0');                                // a longer file
    return f;
}

// The whole check's lines as a script reads them, on a file with every rule, and its exit codes:
// an error makes it 1, warnings alone 0. The relations of the same file as DOT and JSON.
TEST_F(Cli, CheckAndRelationsGoldensOfEveryRule)
{
    const QByteArray bytes = everyRuleFile();
    std::set<std::string_view> rules;
    for (const Problem& p : fileProblems(bytes, test::shippedTables())) {
        rules.insert(p.rule);
    }
    for (const HealthRule& r : healthRules()) {
        EXPECT_TRUE(rules.contains(r.id)) << "the fixture lacks " << r.id;
    }
    for (const char* error : {"file-long", "not-in-list", "not-an-officer", "unshown-codes"}) {
        EXPECT_TRUE(rules.contains(error)) << "the fixture lacks " << error;
    }

    const QString file = path(QStringLiteral("every-rule.s11"));
    writeFile(file, bytes);
    const auto anonymous = [&](QByteArray out) { return out.replace(file.toUtf8(), "FILE"); };
    const struct
    {
        const char* golden;
        QStringList args;
        int code;
    } cases[] = {
        {"check.txt", {"check", file}, 1},
        {"check-errors.txt", {"check", file, "--errors-only"}, 1},
        {"relations.dot", {"relations", file}, 0},
        {"relations.json", {"relations", file, "--format", "json"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const Ran r = run(c.args);
        EXPECT_EQ(r.code, c.code) << r.errText().toStdString();
        expectGolden(QString::fromLatin1(c.golden), anonymous(r.out));
    }
    const Ran counted = run({"check", file});
    EXPECT_TRUE(counted.errText().startsWith(QStringLiteral("共 5 个错误，")))
        << counted.errText().toStdString();

    // Warnings alone: the same file without its errors passes, and says what it found.
    QByteArray warned = sampleBytes();
    setU16(warned, 855, spouse, 857);
    writeFile(file, warned);
    const Ran advice = run({"check", file});
    EXPECT_EQ(advice.code, 0);
    EXPECT_EQ(advice.outText(), QDir::toNativeSeparators(file) +
                                    QStringLiteral(": 提醒 855 沈霜：“配偶”是 857 顾长风，但 857 "
                                                   "顾长风 的配偶不是 855 沈霜\n"));
    EXPECT_EQ(advice.errText(), QStringLiteral("共 1 个提醒\n"));
    const Ran quiet = run({"check", file, "--errors-only"});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_TRUE(quiet.out.isEmpty());

    const Ran wrongFormat = run({"relations", file, "--format", "png"});
    EXPECT_EQ(wrongFormat.code, 2);
    EXPECT_TRUE(wrongFormat.errText().contains(QStringLiteral("png")))
        << wrongFormat.errText().toStdString();
}

TEST_F(Cli, CheckFindsEachKindOfProblem)
{
    const QByteArray code = unshowableCode();
    ASSERT_FALSE(code.isEmpty());
    const struct
    {
        const char* tag;
        std::function<void(QByteArray&)> make;
        const char* says;
    } cases[] = {
        {"a choice outside its list",
         [](QByteArray& f) { recordAt(f, 850)[skill.offset] = char(150); },
         "850 秦岚：“特技”的值 150 不在列表中"},
        {"an aptitude outside its list",
         [](QByteArray& f) { recordAt(f, 851)[navyAptitude.offset] = char(4); },
         "851 苏婉：“水军”的值 4 不在列表中"},
        {"a reference outside the roster", [](QByteArray& f) { setU16(f, 850, father, 1234); },
         "850 秦岚：“父亲”的值 1234 不是武将编号"},
        {"a reference to an empty slot", [](QByteArray& f) { setU16(f, 852, spouse, 856); },
         "852 司马澈：“配偶”指向空的武将位置 856"},
        {"a name the tables cannot show", [&](QByteArray& f) { setText(f, 850, styleName, code); },
         "850 秦岚：“字”中有码表无法显示的字（游戏编码 "},
        {"a biography the tables cannot show",
         [&](QByteArray& f) {
             std::copy_n(code.constData(), 2, recordAt(f, 853) + biography.offset + 10);
         },
         "853 诸葛青：“列传”中有码表无法显示的字（游戏编码 "},
        {"a longer file", [](QByteArray& f) { f.append(3, '\0'); },
         "文件有 113643 字节，比通常的新武将档（113640 字节）多 3 字节"},
        {"a shorter file", [](QByteArray& f) { f.chop(10); },
         "文件只有 113630 字节，短于新武将档（113640 字节）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        QByteArray bytes = sampleBytes();
        c.make(bytes);
        const QString file = path(QStringLiteral("bad.s11"));
        writeFile(file, bytes);
        const Ran r = run({"check", file});
        EXPECT_EQ(r.code, 1) << r.errText().toStdString();
        const QString line = r.outText();
        EXPECT_EQ(line.count(u'\n'), 1) << line.toStdString();
        EXPECT_TRUE(line.startsWith(file + QStringLiteral(": 错误 ") + QString::fromUtf8(c.says)))
            << line.toStdString();
    }

    const Ran clean = run({"check", sample_});
    EXPECT_EQ(clean.code, 0) << clean.outText().toStdString();
    EXPECT_TRUE(clean.out.isEmpty());

    // Several files: each problem under its own file's name; one that cannot be read makes it 2,
    // and the others are still checked.
    const Ran several = run({"check", sample_, path("bad.s11"), path("missing.s11")});
    EXPECT_EQ(several.code, 2);
    EXPECT_TRUE(several.outText().startsWith(path("bad.s11") + QStringLiteral(": ")));
    EXPECT_TRUE(several.errText().contains(path("missing.s11")));
}

// A file is read whole, whatever it holds up to the officer file's cap, from a file or from
// standard input (which has no size to go by); one byte more is refused, before the read or
// during it.
TEST_F(Cli, FilesAreReadWholeUpToTheCap)
{
    constexpr qint64 kCap = kMaximumFileSize;
    const auto sizeNote = [](qint64 size) {
        return QStringLiteral("错误 文件有 %1 字节，比通常的新武将档").arg(size);
    };
    QByteArray longer = sampleBytes();
    longer.append(200000, '\0');
    const Ran piped = run({"check", "-"}, longer);
    EXPECT_EQ(piped.code, 1) << piped.errText().toStdString();
    EXPECT_TRUE(piped.outText().startsWith(QStringLiteral("-: ") + sizeNote(longer.size())))
        << piped.outText().toStdString();

    const QString atCap = path(QStringLiteral("cap.s11"));
    const QString overCap = path(QStringLiteral("over.s11"));
    writeFile(atCap, sampleBytes());
    writeFile(overCap, sampleBytes());
    ASSERT_TRUE(QFile::resize(atCap, kCap));
    ASSERT_TRUE(QFile::resize(overCap, kCap + 1));
    const Ran whole = run({"check", atCap});
    EXPECT_EQ(whole.code, 1) << whole.errText().toStdString();
    EXPECT_TRUE(whole.outText().startsWith(atCap + QStringLiteral(": ") + sizeNote(kCap)))
        << whole.outText().toStdString();
    const Ran refused = run({"check", overCap});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.errText().contains(overCap + QStringLiteral(": 文件过大")))
        << refused.errText().toStdString();

#ifdef _WIN32
    // No shell: the same bytes through standard input.
    const Ran pipedCap = run({"check", "-"}, readFile(atCap));
#else
    const Ran pipedCap = shell(QStringLiteral("cat cap.s11 | \"$CLI\" check -"));
#endif
    EXPECT_EQ(pipedCap.code, 1) << pipedCap.errText().toStdString();
    EXPECT_TRUE(pipedCap.outText().startsWith(QStringLiteral("-: ") + sizeNote(kCap)));
#ifdef _WIN32
    const Ran pipedOver = run({"check", "-"}, readFile(overCap));
#else
    const Ran pipedOver = shell(QStringLiteral("cat over.s11 | \"$CLI\" check -"));
#endif
    EXPECT_EQ(pipedOver.code, 2);
    EXPECT_TRUE(pipedOver.errText().contains(QStringLiteral("文件过大（超过 %1 字节）").arg(kCap)))
        << pipedOver.errText().toStdString();
    EXPECT_TRUE(pipedOver.out.isEmpty());
}

// Files of random bytes are officer files too: every command takes them, and their officers
// travel into another random file and out again unchanged.
TEST_F(Cli, RandomFiles)
{
    std::mt19937_64 random(15);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString a = path(QStringLiteral("a.s11"));
        const QString b = path(QStringLiteral("b.s11"));
        writeFile(a, test::randomOfficerFile(random));
        writeFile(b, test::randomOfficerFile(random));
        EXPECT_EQ(run({"list", a}).code, 0);
        EXPECT_EQ(run({"show", a, "999"}).code, 0);
        EXPECT_EQ(run({"list", a, "--json"}).code, 0);
        const Ran check = run({"check", a});
        EXPECT_NE(check.code, 2) << check.errText().toStdString();
        EXPECT_EQ(run({"diff", a, b}).code, 1);

        const QString doc = path(QStringLiteral("all.json"));
        ASSERT_EQ(run({"export", a, "-o", doc}).code, 0);
        const Ran in = run({"import", b, doc});
        EXPECT_EQ(in.code, 0) << in.errText().toStdString();
        EXPECT_EQ(run({"export", b}).out, readFile(doc));
        const Ran diff = run({"diff", a, b});
        for (const QString& line : diff.outText().split(u'\n', Qt::SkipEmptyParts)) {
            // The records are equal now; only the header, the tail and the size may differ.
            EXPECT_TRUE(line.startsWith(QStringLiteral("文件头\t")) ||
                        line.startsWith(QStringLiteral("记录之后\t")) ||
                        line.startsWith(QStringLiteral("文件\t")))
                << line.toStdString();
        }
    }
}

} // namespace

// What the import accepts, check does not report: each kind of value check reports is refused by
// the import, naming the field and why, and an import it takes leaves check with nothing to say.
TEST_F(Cli, ImportRefusesWhatCheckWouldReport)
{
    const auto document = [](const char* member) {
        return QByteArray(R"({"format": "veltrane-officers", "version": 1, "officers": [)"
                          R"({"number": 852, )") +
               member + "}]}";
    };
    const struct
    {
        const char* tag;
        const char* member;
        const char* says;
    } refused[] = {
        {"a choice outside its list", R"("skill": 150)", "“特技” 值“150”：不在列表中"},
        {"an aptitude outside its list", R"("navyAptitude": 4)", "“水军” 值“4”：不在列表中"},
        {"a reference outside the roster", R"("father": 1234)", "“父亲” 值“1234”：不是武将编号"},
        {"a reference to an empty slot", R"("spouse": 856)",
         "“配偶” 值“856”：指向空的武将位置 856"},
    };
    const QString doc = path(QStringLiteral("doc.json"));
    for (const auto& c : refused) {
        SCOPED_TRACE(c.tag);
        writeFile(doc, document(c.member));
        const Ran r = run({"import", sample_, doc});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.errText().contains(QString::fromUtf8(c.says))) << r.errText().toStdString();
    }
    EXPECT_EQ(readFile(sample_), sampleBytes());

    writeFile(doc, document(R"("spouse": 850, "skill": "神算", "father": 17)"));
    const Ran taken = run({"import", sample_, doc});
    ASSERT_EQ(taken.code, 0) << taken.errText().toStdString();
    // The one-sided spouse it makes is a warning, not a value the import should have refused.
    const Ran check = run({"check", sample_, "--errors-only"});
    EXPECT_EQ(check.code, 0) << check.outText().toStdString();
    EXPECT_TRUE(check.out.isEmpty());
}

// set changes one field over the officers a filter finds and prints the change list (a golden of
// the sample file); --dry-run prints the same and writes nothing; a value cut to its range is
// counted.
TEST_F(Cli, SetChangesTheOfficersTheFilterFinds)
{
    const QStringList change = {"set",      sample_,      "--where",   "统率>=80",
                                "统率=+15", "武力=*110%", "特技=神算", "亲近武将3=无"};
    const auto before = snapshot();
    const Ran dry = run(change + QStringList{"--dry-run"});
    EXPECT_EQ(dry.code, 0) << dry.errText().toStdString();
    expectGolden(QStringLiteral("set-where.txt"), dry.out);
    EXPECT_TRUE(dry.errText().contains(QStringLiteral("试运行：2 名武将")))
        << dry.errText().toStdString();
    EXPECT_EQ(snapshot(), before);

    const Ran wet = run(change);
    EXPECT_EQ(wet.code, 0) << wet.errText().toStdString();
    EXPECT_EQ(wet.out, dry.out);
    // The file differs from the sample in what was printed, and nothing else.
    const QString unchanged = path(QStringLiteral("unchanged.s11"));
    writeFile(unchanged, sampleBytes());
    const Ran diff = run({"diff", unchanged, sample_});
    EXPECT_EQ(diff.code, 1);
    EXPECT_EQ(diff.out, dry.out);

    // Every named officer without --where; 255 is the top of a byte, and the cut is reported.
    const Ran cut = run({"set", sample_, "五维=*300%", "--dry-run"});
    EXPECT_EQ(cut.code, 0) << cut.errText().toStdString();
    EXPECT_TRUE(cut.outText().contains(QStringLiteral("850 秦岚\t统率\t103 → 255")))
        << cut.outText().toStdString();
    EXPECT_FALSE(cut.outText().contains(QStringLiteral("新武将"))) << "an unnamed slot changed";
    EXPECT_TRUE(cut.errText().contains(QStringLiteral("超出范围"))) << cut.errText().toStdString();
}

// move and swap carry the whole record and every reference among the 150 officers that points at
// it; the reverse move and the second swap give the file back byte for byte.
TEST_F(Cli, MoveAndSwapKeepReferences)
{
    const QByteArray original = readFile(sample_);
    const auto referencesTo = [&](const QString& who) {
        QStringList found;
        for (int officer = 850; officer <= 861; ++officer) {
            const QString number = QString::number(officer);
            for (const QString& line : run({"show", sample_, number}).outText().split(u'\n')) {
                if (line.contains(u'\t' + who)) {
                    found << number + u' ' + line.section(u'\t', 0, 0);
                }
            }
        }
        return found;
    };
    const QStringList toSima = referencesTo(QStringLiteral("852 司马澈"));
    ASSERT_FALSE(toSima.isEmpty()) << "the sample file has references to 852";
    const QStringList toZhuge = referencesTo(QStringLiteral("853 诸葛青"));
    const QByteArray record852 = run({"show", sample_, "852"}).out;

    const Ran moved = run({"move", sample_, "852", "862"});
    ASSERT_EQ(moved.code, 0) << moved.errText().toStdString();
    EXPECT_EQ(referencesTo(QStringLiteral("862 司马澈")), toSima);
    EXPECT_TRUE(referencesTo(QStringLiteral("852 ")).isEmpty());
    QByteArray shown = run({"show", sample_, "862"}).out;
    EXPECT_EQ(shown.replace("862", "852"), QByteArray(record852).replace("862", "852"));
    EXPECT_TRUE(run({"show", sample_, "852"}).outText().contains(QStringLiteral("姓\t\n")));

    const Ran back = run({"move", sample_, "862", "852"});
    EXPECT_EQ(back.code, 0) << back.errText().toStdString();
    EXPECT_EQ(readFile(sample_), original);

    const QByteArray record853 = run({"show", sample_, "853"}).out;
    ASSERT_EQ(run({"swap", sample_, "852", "853"}).code, 0);
    // 853's record, with its reference to 852, now lies in 852: the count stays, not the place.
    EXPECT_EQ(referencesTo(QStringLiteral("853 司马澈")).size(), toSima.size());
    EXPECT_EQ(referencesTo(QStringLiteral("852 诸葛青")).size(), toZhuge.size());
    shown = run({"show", sample_, "852"}).out;
    EXPECT_EQ(shown.replace("852", "853"), QByteArray(record853).replace("852", "853"));
    ASSERT_EQ(run({"swap", sample_, "853", "852", "--dry-run"}).code, 0);
    EXPECT_NE(readFile(sample_), original) << "--dry-run wrote the swap";
    ASSERT_EQ(run({"swap", sample_, "853", "852"}).code, 0);
    EXPECT_EQ(readFile(sample_), original);
}

// What set, move and swap refuse: exit 2, a message, nothing written.
TEST_F(Cli, SetMoveAndSwapRefusals)
{
    const struct
    {
        const char* tag;
        QStringList args;
        QString message;
    } cases[] = {
        {"move onto a named officer", {"move", sample_, "852", "853"}, QStringLiteral("交换")},
        {"move an unnamed slot", {"move", sample_, "862", "863"}, QString()},
        {"swap with itself", {"swap", sample_, "852", "852"}, QString()},
        {"not an officer number", {"move", sample_, "852", "1000"}, QStringLiteral("编号")},
        {"no field", {"set", sample_, "身高=5"}, QStringLiteral("身高")},
        {"no equals sign", {"set", sample_, "统率"}, QStringLiteral("属性=值")},
        {"the name is not offered", {"set", sample_, "姓=王"}, QStringLiteral("姓")},
        {"not a number", {"set", sample_, "统率=很多"}, QStringLiteral("很多")},
        {"not an item", {"set", sample_, "特技=飞天"}, QStringLiteral("飞天")},
        {"not an officer", {"set", sample_, "父亲=1000"}, QStringLiteral("父亲")},
        {"a choice takes no sum", {"set", sample_, "特技=+1"}, QStringLiteral("不能加")},
        {"a percentage without %", {"set", sample_, "统率=*2"}, QStringLiteral("%")},
        {"a filter it cannot read",
         {"set", sample_, "--where", "统率>", "统率=1"},
         QStringLiteral("--where")},
        {"a filter that finds no one",
         {"set", sample_, "--where", "统率>200", "统率=1"},
         QStringLiteral("没有符合条件的武将")},
        {"standard input", {"set", "-", "统率=1"}, QStringLiteral("标准输入")},
    };
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const Ran r = run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.errText().contains(c.message)) << r.errText().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}
