/*
 * Runs one command of the tool, from the argument list to an exit code. runCommandLine answers the
 * program-wide help and version, finds the command in the table and passes the rest to runCommand,
 * which parses the options, checks the number of arguments and calls the command's runner with an
 * Invocation. Runners report trouble by throwing, and runCommand turns what they throw into a
 * message and an exit code. The commands that change an officer file load it through
 * openForWriting, build a complete new image in memory and hand it to writeEdit, which does the
 * saving. The code tables are loaded when a runner first asks for them.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "cli/Console.h"
#include "cli/Differences.h"
#include "cli/Reading.h"
#include "core/common/FileIo.h"
#include "core/common/IoError.h"
#include "core/common/JsonText.h"
#include "core/common/LocalPaths.h"
#include "core/common/Messages.h"
#include "core/common/RegularFile.h"
#include "core/common/UserSettings.h"
#include "core/document/Backups.h"
#include "core/document/BatchChange.h"
#include "core/document/Changes.h"
#include "core/document/FileCheck.h"
#include "core/document/MoveOfficers.h"
#include "core/document/OfficerDocument.h"
#include "core/document/Relations.h"
#include "core/exchange/OfficerExchange.h"
#include "core/game/GameFolder.h"
#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/NumberText.h"
#include "core/officerfile/OfficerFilter.h"
#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/RosterNames.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "core/textconv/StorableText.h"
#include "core/textconv/Utf8.h"

namespace veltrane::cli {

namespace {

class Invocation;
using Runner = int (*)(Invocation&);

// One row of the command table. runCommand refuses a call with fewer than minArguments, so a
// runner may index its arguments up to that number without a test of its own; lowering the minimum
// means adding one there.
struct Command
{
    QString name;
    QString arguments;   // how the positional arguments read in the usage line
    QString summary;     // its line in the program's help
    QString description; // the body of its own help
    qsizetype minArguments;
    qsizetype maxArguments; // -1: any number
    // The command's own options. --tables and --help are added by withCommonOptions and do not
    // belong here.
    std::vector<QCommandLineOption> options;
    Runner run;
};

// The same option object stands in the command table and is asked for by the runner, so the two
// cannot disagree on a name. A runner can ask for an option once its command lists it, since the
// parser knows just the options added to it.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("显示此帮助"));
const QCommandLineOption kTables(QStringLiteral("tables"),
                                 QStringLiteral("码表 jis2gbk.tbl 和 jis2gbk-addon.tbl 所在的文件夹"
                                                "（默认为程序所在的文件夹；那里没有时，"
                                                "为编辑器设置的游戏目录）"),
                                 QStringLiteral("目录"));
const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("以 JSON 输出"));
const QCommandLineOption kFormat(QStringLiteral("format"),
                                 QStringLiteral("json 或 csv（默认按 -o 的扩展名，否则 json）"),
                                 QStringLiteral("格式"));
const QCommandLineOption kOfficers(QStringLiteral("officers"),
                                   QStringLiteral("要导出的武将，如 850,852-860（默认全部）"),
                                   QStringLiteral("编号"));
const QCommandLineOption kRaw(QStringLiteral("raw"),
                              QStringLiteral("CSV 也包含原始数据列（JSON 总是包含）"));
const QCommandLineOption kOutput({QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("写入此文件（默认或为“-”时写到标准输出）"),
                                 QStringLiteral("文件"));
const QCommandLineOption kTo(QStringLiteral("to"),
                             QStringLiteral("把只有一名武将的文档导入到此编号"),
                             QStringLiteral("编号"));
const QCommandLineOption kErrorsOnly(QStringLiteral("errors-only"),
                                     QStringLiteral("只列出错误，不列出提醒"));
// Has the same name as kFormat but other values. That works because each parser is given the
// options of a single command; one command could not list both.
const QCommandLineOption kGraphFormat(QStringLiteral("format"),
                                      QStringLiteral("dot 或 json（默认 dot）"),
                                      QStringLiteral("格式"));
const QCommandLineOption kWhere(QStringLiteral("where"),
                                QStringLiteral("只修改符合此筛选的武将，写法与编辑器的搜索框相同，"
                                               "如 统率>=90（默认为全部已命名的武将）"),
                                QStringLiteral("筛选"));
const QCommandLineOption kDryRun(QStringLiteral("dry-run"),
                                 QStringLiteral("只显示会改动什么，不写入文件"));

// The width a terminal gives a text: two columns for each wide (CJK) character.
qsizetype columns(const QString& text)
{
    qsizetype n = 0;
    for (const QChar c : text) {
        // Counts "list" as 4 columns and "编号" as 4 as well, which keeps the help's columns aligned
        // when options have Chinese value names.
        n += c.unicode() >= 0x1100 ? 2 : 1;
    }
    return n;
}

// Pads to `width` columns but adds at least one space, so a text as wide as the column or wider
// still stands apart from what follows. With a width of 10, "list" gets six spaces and "relations"
// one.
QString padded(const QString& text, qsizetype width)
{
    return text + QString(std::max<qsizetype>(1, width - columns(text)), QLatin1Char(' '));
}

// Builds the form shown in the help, for example "-o, --output <文件>": one dash before a one-letter
// name, two before a longer one, and the value's name if the option takes a value.
QString optionSynopsis(const QCommandLineOption& o)
{
    QStringList names;
    for (const QString& n : o.names()) {
        names.append((n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n);
    }
    QString text = names.join(QStringLiteral(", "));
    if (!o.valueName().isEmpty()) {
        text += QStringLiteral(" <%1>").arg(o.valueName());
    }
    return text;
}

QString optionList(const std::vector<QCommandLineOption>& options)
{
    // Two passes, since the column depends on the longest synopsis. For --tables and --help alone
    // the longest is "--tables <目录>" with 15 columns, so the descriptions begin 19 columns after
    // the indent.
    qsizetype width = 0;
    for (const QCommandLineOption& o : options) {
        width = std::max(width, columns(optionSynopsis(o)) + 4);
    }
    QString out;
    for (const QCommandLineOption& o : options) {
        out += QStringLiteral("  ") + padded(optionSynopsis(o), width) + o.description() +
               QLatin1Char('\n');
    }
    return out;
}

// Takes the list by value, as the command's row must stay unchanged. Both the help text and the
// parser go through here, so an option added here is accepted and documented at once.
std::vector<QCommandLineOption> withCommonOptions(std::vector<QCommandLineOption> options)
{
    options.push_back(kTables);
    options.push_back(kHelp);
    return options;
}

QString commandHelp(const Command& c)
{
    // A single arg() call fills all the markers in one pass, so a percent sign and digit inside a
    // command's own text would not be taken for a marker.
    return QStringLiteral("用法：%1 %2 %3\n\n%4\n\n选项：\n%5")
        .arg(QLatin1String(kProgram), c.name, c.arguments, c.description,
             optionList(withCommonOptions(c.options)));
}

// Both tables must be there as files; a folder with one of them does not count. Their content is
// not looked at, so a damaged table is reported later by the loading itself.
bool holdsCodeTables(const QString& folder)
{
    const QDir dir(folder);
    return QFileInfo(dir.filePath(QLatin1String(kMainTableFile))).isFile() &&
           QFileInfo(dir.filePath(QLatin1String(kAddonTableFile))).isFile();
}

// Where the code tables are read without --tables: beside the program, as the editor reads
// them; where they are not (the tool copied or linked elsewhere), in the game folder that the
// editor keeps in Qorvendal.ini beside the program, as players keep the tools in the game's
// folder. Otherwise the program's folder, so that the error names where the tables belong.
QString codeTablesFolder()
{
    const QString program = QCoreApplication::applicationDirPath();
    if (holdsCodeTables(program)) {
        return program;
    }
    GameFolder game(program, QFileInfo(userSettingsPath()).absolutePath());
    if (game.hasSettingsFile()) {
        try {
            game.readSettings();
        } catch (const IoError&) {
            return program; // the editor shows that error; here the tables' own follows
        }
        // The test for an empty path comes first because QDir takes an empty path for the current
        // folder, and tables lying there by chance would be used.
        if (!game.gamePath().isEmpty() && holdsCodeTables(game.gamePath())) {
            return game.gamePath();
        }
    }
    return program;
}

// The loaded code tables, the parsed options and the positional arguments of one command.
class Invocation
{
public:
    // The command and the parser are kept by reference and must outlive this object; in runCommand
    // both do.
    Invocation(const Command& command, const QCommandLineParser& parser)
        : command(command), parser(parser), args(parser.positionalArguments())
    {
    }

    // Loads the tables at the first call and hands out the same ones afterwards, so a runner
    // decides by the place of its first call which errors are reported before those of the tables.
    // The object is created before it is loaded: after a failed load the Failure has to end the
    // command, since a second call would return tables that were not loaded.
    const CodeTables& tables()
    {
        if (!tables_) {
            tables_.emplace();
            const QString folder =
                parser.isSet(kTables) ? parser.value(kTables) : codeTablesFolder();
            try {
                tables_->loadCodeTables(folder);
            } catch (const IoError& e) {
                // Rethrown as a Failure so that the message names the table file and says that the
                // code tables were being read, not the officer file.
                throw Failure{
                    aboutFile(e.path(), QStringLiteral("无法读取码表（%1）").arg(e.text()))};
            }
        }
        return *tables_;
    }

    const Command& command;
    const QCommandLineParser& parser;
    // Without the program's and the command's names: args[0] is the first argument after the
    // command.
    const QStringList args;

private:
    std::optional<CodeTables> tables_;
};

// An empty list gives an empty text instead of one blank line; otherwise the last line ends with a
// line break too.
QString lines(const QStringList& list)
{
    return list.isEmpty() ? QString() : list.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// ---------------------------------------------------------------------------------------------

constexpr const Field* kAbilityFields[] = {&leadership, &war, &intelligence, &politics, &charm};

// Prints every slot, named or not. The comma rule of the JSON output depends on that: each object
// but the one of slot kSlotCount is followed by a comma, so skipping slots would need another way
// to find the last.
int runList(Invocation& in)
{
    const OfficerFile file = readOfficerImage(in.args[0]);
    const CodeTables& tables = in.tables();
    const bool json = in.parser.isSet(kJson);
    QString out = json ? QStringLiteral("[\n") : QString();
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        const QString name = officerNames(rec, slot, tables).list;
        const int number = officerOfSlot(slot);
        if (json) {
            // The name is filled in by the last arg(), so a percent sign and digit within it
            // cannot be taken for a marker.
            out +=
                QStringLiteral("  {\"number\": %1, \"name\": %2").arg(number).arg(jsonString(name));
            for (const Field* f : kAbilityFields) {
                // The length is passed along because the field's name is a view, which need not
                // end in a zero byte.
                out += QStringLiteral(", \"%1\": %2")
                           .arg(QLatin1String(f->name.data(), qsizetype(f->name.size())))
                           .arg(readU8(rec, *f));
            }
            out += slot < kSlotCount ? QStringLiteral("},\n") : QStringLiteral("}\n");
        } else {
            out += QString::number(number) + u'\t' + name;
            for (const Field* f : kAbilityFields) {
                out += u'\t' + QString::number(readU8(rec, *f));
            }
            out += u'\n';
        }
    }
    if (json) {
        out += QStringLiteral("]\n");
    }
    writeOut(out);
    return kExitOk;
}

int runShow(Invocation& in)
{
    const OfficerFile file = readOfficerImage(in.args[0]);
    const int number = officerNumberOf(in.args[1], QStringLiteral("编号"));
    const CodeTables& tables = in.tables();
    // The JSON form is the officer object of the exchange format and is finished here; the roster
    // below serves the text form, where references are shown with names.
    if (in.parser.isSet(kJson)) {
        writeOut(QByteArrayView(exportOfficerObject(file, number, tables)));
        return kExitOk;
    }
    const RosterNames roster(file, tables);
    const ConstOfficerRecord rec = file.record(slotOfOfficer(number));
    QString out = QStringLiteral("编号\t%1\n").arg(number);
    for (const FieldMeaning& m : kFieldMeanings) {
        if (m.kind == Meaning::CommitMarker) {
            continue; // the form never shows it
        }
        QString value = fieldValueText(rec, m, tables, roster);
        // Further lines of the biography stay in the value's column.
        value.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
        out += m.label.toString() + u'\t' + value + u'\n';
    }
    writeOut(out);
    return kExitOk;
}

// --format wins over the extension of the output file: "-o a.csv --format json" writes JSON into
// a.csv. An extension that tells nothing falls through to JSON, and a --format that is neither
// json nor csv is a usage error instead of a fallback.
OfficerFormat formatOption(const Invocation& in)
{
    if (in.parser.isSet(kFormat)) {
        const QString f = in.parser.value(kFormat).toLower();
        if (f == QLatin1String("json")) {
            return OfficerFormat::Json;
        }
        if (f == QLatin1String("csv")) {
            return OfficerFormat::Csv;
        }
        throw UsageError{
            QStringLiteral("--format：“%1”不是 json 或 csv").arg(in.parser.value(kFormat))};
    }
    if (in.parser.isSet(kOutput)) {
        if (const auto f = formatOfFileName(in.parser.value(kOutput))) {
            return *f;
        }
    }
    return OfficerFormat::Json;
}

// "-o -" and "-o /dev/stdout" write where a run without -o writes: scripts name standard output
// so where a tool wants a file. Written through the same checked stream, not reopened as a file
// (a pipe, a terminal or a file opened for appending would each be mistreated by a save).
bool meansStandardOutput(const QString& path)
{
    // Cleaning the path lets other spellings such as "/dev//stdout" count as well.
    return path == QLatin1String("-") || QDir::cleanPath(path) == QLatin1String("/dev/stdout");
}

bool sameFile(const QString& a, const QString& b)
{
    // The canonical path resolves symbolic links and relative parts, so two spellings of one file
    // compare equal. It is empty for a file that does not exist; without the test for that, two
    // missing files would pass for the same one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The format and the officer list are settled before the file is read, so a mistyped option is
// reported first. The document is complete in memory before anything is written, and an error
// while building it leaves an existing output file alone.
int runExport(Invocation& in)
{
    const OfficerFormat format = formatOption(in);
    const std::vector<int> officers =
        in.parser.isSet(kOfficers)
            ? officerListOf(in.parser.value(kOfficers), QStringLiteral("--officers"))
            : allOfficers();
    const OfficerFile file = readOfficerImage(in.args[0]);
    ExportOptions options;
    options.csvRaw = in.parser.isSet(kRaw);
    const QByteArray document = exportOfficers(file, officers, format, in.tables(), options);
    const QString path = in.parser.value(kOutput);
    if (!in.parser.isSet(kOutput) || meansStandardOutput(path)) {
        writeOut(QByteArrayView(document));
        return kExitOk;
    }
    // Must come before the write, which would put the exported document in the place of the
    // officer file it was read from.
    if (sameFile(path, in.args[0])) {
        throw Failure{aboutFile(path, QStringLiteral("不能把导出写到新武将档本身"))};
    }
    try {
        // A named pipe or a device would be replaced by a regular file, and the export lost.
        writeAtomically(path, document);
    } catch (const IoError& e) {
        throw Failure{aboutFile(path, QStringLiteral("无法写入（%1）").arg(e.text()))};
    }
    // Goes through writeErr like the other messages, apart from the data that scripts read.
    writeErr(aboutFile(path, QStringLiteral("已导出 %1 名武将").arg(officers.size())));
    return kExitOk;
}

// The officer file a command writes, opened the way the editor opens it. Refuses "-" and a path
// that cannot name its backups, and reads the file read-only first, so a short or odd file gets
// the same message as in the other commands.
void openForWriting(OfficerDocument& document, const QString& path)
{
    if (path == QLatin1String("-")) {
        // "-" is standard input everywhere; these commands write their officer file, which
        // standard input cannot be. A file of that name is ./-.
        throw UsageError{QStringLiteral("“-”（标准输入）不能作为要写入的新武将档；"
                                        "当前文件夹中名为“-”的文件请写作 ./-")};
    }
    if (isStandInForTheFile(path)) {
        // It can be read, but its backups would be named after a number.
        throw Failure{aboutFile(path, messages::unusablePath() +
                                          QStringLiteral("（文件名不是 UTF-8，无法为它备份）"))};
    }
    requireOfficerFile(readOfficerFileWhole(path));
    try {
        // From here on document.image() is the state of the file that a command computes its
        // change from, and that writeEdit compares the result with.
        document.load(path);
    } catch (const IoError& e) {
        throw Failure{aboutFile(path, QStringLiteral("无法打开以写入（%1）").arg(e.text()))};
    }
}

// Prints `changes` and writes `after` over the document's file with the editor's save (the lock,
// the backup, the verified write); with `dryRun` prints them and writes nothing.
void writeEdit(OfficerDocument& document, const OfficerFile& after, const QStringList& changes,
               int changedOfficers, bool dryRun)
{
    const QString path = document.path();
    // Comes before the test for no change, so a dry run reports its count even when it is 0, and
    // returns before the document is touched.
    if (dryRun) {
        writeOut(lines(changes));
        writeErr(aboutFile(
            path, QStringLiteral("试运行：%1 名武将会有改动，文件未写入").arg(changedOfficers)));
        return;
    }
    // Compares the whole images, not the printed lines. An edit that leads back to the same bytes
    // neither saves nor adds a backup.
    if (after == document.image()) {
        writeErr(aboutFile(path, QStringLiteral("没有改动，文件未写入")));
        return;
    }
    // Without undo: the step is applied once and saved.
    document.apply(document.stepTo(QString(), after));
    try {
        // Refuses a file changed since the load (another command or the editor saving
        // meanwhile), looking again under the save's lock; and waits briefly for such a save.
        document.save();
    } catch (const IoError& e) {
        throw failureOf(e);
    }
    // The changes are printed after the save has succeeded, so the output of a failed run does not
    // claim changes that are not in the file.
    writeOut(lines(changes));
    // The last entry is taken for the backup made by this save, which relies on listBackups
    // putting the newest at the end. With an empty list the message is given an empty path.
    const std::vector<Backup> backups =
        listBackups(document.backupFolder(), QFileInfo(path).fileName());
    const QString backup = backups.empty() ? QString() : backups.back().path;
    writeErr(aboutFile(path, QStringLiteral("已写入 %1 名武将的改动；改动前的文件备份在 %2")
                                 .arg(changedOfficers)
                                 .arg(QDir::toNativeSeparators(backup))));
}

// Imports all or nothing: importOfficers builds a new image beside the loaded one, and if it
// reports a problem no part of that image is used. The officer file is opened before the input is
// read, so an unusable officer file is reported first, without waiting for standard input.
int runImport(Invocation& in)
{
    const QString path = in.args[0];
    const QString inputPath = in.args[1];
    ImportOptions options;
    // May hold no format, when the name does not tell one; importOfficers then gets the option
    // without a value.
    options.format = formatOfFileName(inputPath);
    if (in.parser.isSet(kTo)) {
        options.target = officerNumberOf(in.parser.value(kTo), QStringLiteral("--to"));
    }
    OfficerDocument document;
    openForWriting(document, path);
    const FileBytes input = readInput(inputPath, kMaxImportSize);
    const CodeTables& tables = in.tables();

    const ImportResult result = importOfficers(input.bytes, document.image(), tables, options);
    if (!result.ok()) {
        // Prints every problem, each with the name of the input, so that all can be corrected in
        // one go; the Failure after them adds the count and says that the officer file is
        // unchanged.
        for (const ImportProblem& p : result.problems) {
            writeErr(aboutFile(inputPath, p.text()));
        }
        throw Failure{
            aboutFile(path, QStringLiteral("文档有 %1 处错误，没有导入任何武将，文件未改动")
                                .arg(result.problems.size()))};
    }

    // Two rosters, because an import may rename officers that others refer to: the old value of a
    // reference is shown with the old name and the new value with the new one.
    const RosterNames before(document.image(), tables);
    const RosterNames after(result.image, tables);
    QStringList changes;
    int changedOfficers = 0;
    for (const ImportedOfficer& o : result.officers) {
        const int slot = slotOfOfficer(o.number);
        const std::vector<FieldChange> diffs =
            recordDifferences(o.number, document.image().record(slot), result.image.record(slot),
                              tables, before, after);
        // Counts the officers that really differ. If a document holds three officers and one
        // equals the record in the file, the count is 2.
        changedOfficers += diffs.empty() ? 0 : 1;
        for (const FieldChange& d : diffs) {
            changes.append(differenceLine(d, before));
        }
    }
    writeEdit(document, result.image, changes, changedOfficers, in.parser.isSet(kDryRun));
    return kExitOk;
}

// Every changed field of every changed officer of `after`, in slot order, as import prints them.
QStringList changeLines(const OfficerFile& before, const OfficerFile& after,
                        const CodeTables& tables)
{
    const RosterNames rosterBefore(before, tables);
    const RosterNames rosterAfter(after, tables);
    QStringList out;
    // Goes over all changed slots, not just those a command was asked to change, since a move also
    // rewrites references in other officers' records.
    for (const int slot : changedSlots(before, after)) {
        for (const FieldChange& d :
             recordDifferences(officerOfSlot(slot), before.record(slot), after.record(slot), tables,
                               rosterBefore, rosterAfter)) {
            out.append(differenceLine(d, rosterBefore));
        }
    }
    return out;
}

// The slots set changes: those the --where filter finds, as the list's search field would show
// them, or every named officer.
std::vector<int> setTargets(const Invocation& in, const OfficerFile& file, const CodeTables& tables)
{
    // Stays empty without --where, which the loop below takes as a sign to choose by name instead.
    std::optional<OfficerFilter> filter;
    if (in.parser.isSet(kWhere)) {
        filter = OfficerFilter::parse(in.parser.value(kWhere));
        if (!filter->valid()) {
            throw UsageError{QStringLiteral("--where：%1").arg(filter->error())};
        }
    }
    std::vector<int> targets;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        // The filter decides alone when there is one: slots without a name are handed to it too,
        // and the test for a name applies just without --where.
        const bool chosen =
            filter
                ? filter->matches({officerOfSlot(slot), officerNames(rec, slot, tables).list, rec})
                : !isUnnamed(rec);
        if (chosen) {
            targets.push_back(slot);
        }
    }
    return targets;
}

// "+5", "-5", "*120%", or a value as the field's control shows it: a number, an item of its list,
// an officer's number or 无, 勾选 or 取消.
BatchOperation operationOf(const BatchField& field, const QString& text)
{
    // Reads the number behind a sign as well as a plain one. Negative numbers are refused, so
    // "+-5" is an error and not a subtraction.
    const auto amount = [&](QStringView digits) {
        const std::optional<std::int32_t> n = parseInteger(digits);
        if (!n || *n < 0) {
            throw UsageError{QStringLiteral("“%1”：“%2”不是数").arg(field.label, text)};
        }
        return int(*n);
    };
    if (text.startsWith(u'+')) {
        return {BatchOp::Add, amount(QStringView(text).mid(1))};
    }
    // A leading minus means subtraction for number fields, so "-5" takes 5 away and does not set
    // the value to -5. For the other kinds the text goes on to the lookups below.
    if (text.startsWith(u'-') && field.kind == BatchKind::Number) {
        return {BatchOp::Subtract, amount(QStringView(text).mid(1))};
    }
    // "*120%" loses its first and last character and becomes Multiply with 120. The percent sign
    // is required so that "*2" cannot be read both as twice and as two percent.
    if (text.startsWith(u'*') || text.startsWith(u'×')) {
        if (!text.endsWith(u'%')) {
            throw UsageError{QStringLiteral("“%1”：乘法写作百分数，如 *120%").arg(field.label)};
        }
        return {BatchOp::Multiply, amount(QStringView(text).mid(1).chopped(1))};
    }
    // A batch field can stand for several fields; the first one supplies the list of items for the
    // whole group. The group must not be empty.
    const FieldMeaning& m = *field.fields.front();
    switch (field.kind) {
    case BatchKind::Number:
        return {BatchOp::Set, amount(text)};
    case BatchKind::Choice:
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            if (m.items[i] == text) {
                // The operation carries the position in the list, not the value stored in the
                // record. The text has to match an item exactly, and the first match is taken.
                return {BatchOp::Set, int(i)};
            }
        }
        throw UsageError{QStringLiteral("“%1”的列表中没有“%2”").arg(field.label, text)};
    case BatchKind::Officer: {
        if (text == QStringLiteral("无")) {
            return {BatchOp::Set, kNoOfficerItem};
        }
        const std::optional<std::int32_t> n = parseInteger(text);
        // A text that is not a number becomes -1 and is refused together with numbers that belong
        // to no officer. A number that stands for no officer is refused too: clearing the field
        // has to be written as 无.
        const int item = n ? itemOfValue(m, *n) : -1;
        if (item < 0 || item == kNoOfficerItem) {
            throw UsageError{QStringLiteral("“%1”：“%2”不是武将的编号（0 到 999）或“无”")
                                 .arg(field.label, text)};
        }
        return {BatchOp::Set, item};
    }
    // Checking and unchecking are operations of their own, so the amount is a mere 0.
    case BatchKind::Check:
        if (text == QStringLiteral("勾选")) {
            return {BatchOp::Check, 0};
        }
        if (text == QStringLiteral("取消")) {
            return {BatchOp::Uncheck, 0};
        }
        throw UsageError{QStringLiteral("“%1”的值是“勾选”或“取消”").arg(field.label)};
    }
    // Reached if a kind has no case above. Each case ends in a return or a throw, and a new kind
    // has to do the same.
    throw UsageError{text};
}

// Reads all assignments before the file is opened, so a mistake in the last one is reported before
// any work is done. The changes then pile up in one image, which is saved once at the end.
int runSet(Invocation& in)
{
    const QString path = in.args[0];
    struct Assignment
    {
        const BatchField* field;
        BatchOperation op;
    };
    std::vector<Assignment> assignments;
    for (const QString& a : in.args.mid(1)) {
        // Splits at the first equals sign, so the value may contain more of them. "武力=+5" gives
        // the field 武力 and the text "+5"; a missing sign (-1) and an empty name (0) are both
        // refused.
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0) {
            throw UsageError{QStringLiteral("“%1”不是“属性=值”").arg(a)};
        }
        const BatchField* field = batchFieldNamed(QStringView(a).left(eq));
        if (!field) {
            throw UsageError{QStringLiteral("没有可以批量修改的属性“%1”").arg(a.left(eq))};
        }
        assignments.push_back({field, operationOf(*field, a.mid(eq + 1))});
    }
    OfficerDocument document;
    openForWriting(document, path);
    const CodeTables& tables = in.tables();
    // The officers are chosen once, from the file as loaded. With "--where 统率>=90 统率=50 武力=+5" the
    // second assignment still reaches the officers whose 统率 the first has just lowered.
    const std::vector<int> targets = setTargets(in, document.image(), tables);
    if (targets.empty()) {
        throw Failure{aboutFile(path, QStringLiteral("没有符合条件的武将，文件未改动"))};
    }
    OfficerFile image = document.image();
    int clamped = 0;
    // Each assignment works on the result of the one before, so their order counts: setting a
    // field and then adding to it adds to the new value. A refusal ends the command, and the
    // earlier assignments are dropped with the image.
    for (const Assignment& a : assignments) {
        BatchResult r = batchChange(image, targets, *a.field, a.op, tables);
        if (!r.ok()) {
            throw Failure{aboutFile(path, r.refusal)};
        }
        image = std::move(r.image);
        clamped += r.clamped;
    }
    // Said before the edit is written, so a dry run shows it as well.
    if (clamped > 0) {
        writeErr(aboutFile(path, QStringLiteral("%1 个值超出范围，已改为范围的边界").arg(clamped)));
    }
    writeEdit(document, image, changeLines(document.image(), image, tables),
              changedOfficerCount(document.image(), image), in.parser.isSet(kDryRun));
    return kExitOk;
}

// Serves both commands, which differ in one call. For a move the first number is the officer and
// the second the slot it goes to; for a swap the order does not choose a source. Officer numbers
// become slots here, as the functions on the image count in slots.
int runMoveOrSwap(Invocation& in, bool swap)
{
    const QString path = in.args[0];
    const int a = officerNumberOf(in.args[1], QStringLiteral("编号"));
    const int b = officerNumberOf(in.args[2], QStringLiteral("编号"));
    OfficerDocument document;
    openForWriting(document, path);
    const CodeTables& tables = in.tables();
    const MoveResult r =
        swap ? swapOfficers(document.image(), slotOfOfficer(a), slotOfOfficer(b), tables)
             : moveOfficer(document.image(), slotOfOfficer(a), slotOfOfficer(b), tables);
    if (!r.ok()) {
        throw Failure{aboutFile(path, r.refusal)};
    }
    // The number of rewritten references is told before the edit is written, so a dry run gives it
    // too.
    writeErr(aboutFile(path, QStringLiteral("%1：改写了 %2 处引用").arg(r.name).arg(r.references)));
    writeEdit(document, r.image, changeLines(document.image(), r.image, tables),
              changedOfficerCount(document.image(), r.image), in.parser.isSet(kDryRun));
    return kExitOk;
}

// A wrapper, because the command table holds plain function pointers that take just the
// Invocation; `swap` cannot be passed from there.
int runMove(Invocation& in)
{
    return runMoveOrSwap(in, false);
}

int runSwap(Invocation& in)
{
    return runMoveOrSwap(in, true);
}

// Compares the whole files, not just the records, which is why the bytes of both are fetched along
// with the images: the header and anything after the records can differ too. The image of the
// second file is not kept; that call checks the file and delivers its bytes.
int runDiff(Invocation& in)
{
    FileBytes a;
    FileBytes b;
    const OfficerFile imageA = readOfficerImage(in.args[0], &a);
    readOfficerImage(in.args[1], &b);
    const std::vector<FieldChange> diffs = fileDifferences(a.bytes, b.bytes, in.tables());
    if (in.parser.isSet(kJson)) {
        writeOut(differencesJson(diffs));
    } else {
        // Lines are written with the names of the first file, as import writes them with the names
        // before the change.
        const RosterNames rosterA(imageA, in.tables());
        QStringList out;
        for (const FieldChange& d : diffs) {
            out.append(differenceLine(d, rosterA));
        }
        writeOut(lines(out));
    }
    // The exit code tells whether the files differ in both output forms, so a script need not read
    // the output.
    return diffs.empty() ? kExitOk : kExitFound;
}

// Checks the files one after another and adds up their problems. The image and both buffers live
// outside the loop and are reused, so many files do not mean many allocations.
int runCheck(Invocation& in)
{
    // Loaded before the loop: a Failure from the tables ends the command here, while inside the
    // loop's try it would be taken for the trouble of a single file.
    const CodeTables& tables = in.tables();
    const bool errorsOnly = in.parser.isSet(kErrorsOnly);
    bool failed = false;
    ProblemCount found;
    OfficerFile image;
    std::string out;   // one file's lines, its room kept for the next
    std::string texts; // their problems' texts, the same
    for (const QString& path : in.args) {
        FileBytes file;
        try {
            file = readOfficerFileWhole(path);
        } catch (const Failure& f) {
            // A file that cannot be read is reported and the others are still checked; `failed`
            // then sets the exit code at the end.
            writeErr(f.message);
            failed = true;
            continue;
        }
        // Each line is aboutFile(path, label + text) in UTF-8; the path's part and the labels are
        // converted once per file, and the lines go into one buffer, written once.
        std::string prefix;
        appendUtf8(prefix, aboutFile(path, QString()));
        std::string labels[2];
        // The severity is used as the index, so Error and Warning have to keep the values 0 and 1
        // in some order.
        for (const Severity s : {Severity::Error, Severity::Warning}) {
            appendUtf8(labels[int(s)], severityLabel(s));
            labels[int(s)] += ' ';
        }
        out.clear(); // keeps its room
        texts.clear();
        // A problem holds the position and length of its text within `texts`, not the text itself.
        // The buffer must therefore stay unchanged until the lines below are put together.
        for (const Problem& p : fileProblems(file.bytes, tables, image, texts)) {
            // Stands before the counting, so with --errors-only the total leaves the warnings out
            // as well.
            if (errorsOnly && p.severity != Severity::Error) {
                continue;
            }
            ++(p.severity == Severity::Error ? found.errors : found.warnings);
            out += prefix;
            out += labels[int(p.severity)];
            out.append(texts, p.utf8.first, p.utf8.second);
            out += '\n';
        }
        writeOut(QByteArrayView(out.data(), qsizetype(out.size())));
    }
    // No summary after a file that could not be read, since "没有发现问题" would then cover a file
    // nobody looked at. For the same reason such a file outranks the errors found in others when
    // the exit code is chosen.
    if (!failed) {
        writeErr(found == ProblemCount{} ? QStringLiteral("没有发现问题")
                                         : QStringLiteral("共 %1").arg(countText(found)));
    }
    // Warnings are advice: only an error fails the check.
    return failed ? kExitFailure : found.errors > 0 ? kExitFound : kExitOk;
}

int runRelations(Invocation& in)
{
    // Settled before the file is read, so a wrong format is reported without waiting for it. The
    // message quotes the value as it was typed, not in lower case.
    const QString format = in.parser.isSet(kGraphFormat) ? in.parser.value(kGraphFormat).toLower()
                                                         : QStringLiteral("dot");
    if (format != QLatin1String("dot") && format != QLatin1String("json")) {
        throw UsageError{QStringLiteral("“%1”不是 dot 或 json").arg(in.parser.value(kGraphFormat))};
    }
    const OfficerFile file = readOfficerImage(in.args[0]);
    const CodeTables& tables = in.tables();
    // The problems found by the check go into the graph, so that its edges can carry them.
    const RelationGraph graph = relationGraph(file, tables, officerProblems(file, tables));
    // The view looks into a temporary made by the chosen function, which lives until writeOut
    // returns. Storing the view in a variable first would leave it pointing at freed memory.
    writeOut(QByteArrayView(format == QLatin1String("dot") ? relationsDot(graph)
                                                           : relationsJson(graph)));
    return kExitOk;
}

// Works on its arguments alone, without an officer file. The first argument chooses the direction
// and the second is the text or the bytes.
int runText(Invocation& in)
{
    const QString& direction = in.args[0];
    const QString& value = in.args[1];
    const CodeTables& tables = in.tables();
    if (direction == QLatin1String("to-game")) {
        const StorableText s = storableText(value, tables);
        // Refuses the text as a whole and names the characters at fault; a partly converted result
        // is not printed.
        if (s.verdict != StorableText::Verdict::Storable) {
            throw Failure{QStringLiteral("“%1”中有游戏无法存储的字符：%2").arg(value, s.refused)};
        }
        const QByteArray game = tables.gbkToJis(s.gbk);
        writeOut(QString::fromLatin1(game.toHex()) + u'\n');
        // Too long for a name field is a remark and not a failure: the bytes are printed already
        // and the exit code stays kExitOk, as the text may be meant for a longer field.
        if (game.size() > qsizetype(familyName.size)) {
            writeErr(QStringLiteral("共 %1 字节，超过姓、名、字各自的 %2 字节")
                         .arg(game.size())
                         .arg(familyName.size));
        }
        return kExitOk;
    }
    if (direction == QLatin1String("from-game")) {
        QString digits = value;
        // Allows bytes written apart: "8e 71 8d 74" becomes "8e718d74".
        digits.remove(QLatin1Char(' '));
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
        // QByteArray::fromHex skips characters that are not hexadecimal without a word, so they
        // have to be caught first. The pattern takes digits in pairs, so an odd number of them is
        // refused too.
        if (!hex.match(digits).hasMatch()) {
            throw UsageError{QStringLiteral("“%1”不是十六进制的字节（如 8e718d74）").arg(value)};
        }
        const QByteArray game = QByteArray::fromHex(digits.toLatin1());
        writeOut(fromGbk(tables.jisToGbk(game)) + u'\n');
        return kExitOk;
    }
    throw UsageError{QStringLiteral("“%1”不是 to-game 或 from-game").arg(direction)};
}

// clang-format off
const std::vector<Command>& commands()
{
    // Built at the first call and kept until the program ends, so references to a row stay valid
    // while its command runs. The order of the rows is the order in the help. The two numbers
    // count the arguments after the command's name: set takes 2 and -1, a file and one or more
    // assignments.
    static const std::vector<Command> table{
        {QStringLiteral("list"), QStringLiteral("文件 [--json]"),
         QStringLiteral("每名武将一行：编号、名字、五项能力"),
         QStringLiteral("列出新武将档的 150 名武将，每名一行：编号、编辑器列表中显示的名字、统率、武力、智力、\n"
                        "政治、魅力，以制表符分隔。--json 以 JSON 数组输出同样的内容。"),
         1, 1, {kJson}, runList},
        {QStringLiteral("show"), QStringLiteral("文件 编号 [--json]"),
         QStringLiteral("一名武将的全部属性"),
         QStringLiteral("显示一名武将（850 到 999）的每一项属性，按表单的标签，选项显示为文字，武将显示为\n"
                        "“850 秦岚”。--json 输出交换格式（docs/officer-format.md）中的武将对象。"),
         2, 2, {kJson}, runShow},
        {QStringLiteral("export"), QStringLiteral("文件 [--format json|csv] [--raw] [--officers 编号] [-o 输出]"),
         QStringLiteral("把武将导出为 JSON 或 CSV"),
         QStringLiteral("把武将以交换格式导出（docs/officer-format.md），默认写到标准输出。"),
         1, 1, {kFormat, kRaw, kOfficers, kOutput}, runExport},
        {QStringLiteral("import"), QStringLiteral("文件 输入 [--to 编号] [--dry-run]"),
         QStringLiteral("把 JSON 或 CSV 文档导入新武将档"),
         QStringLiteral("把 JSON 或 CSV 文档（“-”为标准输入）导入新武将档，与编辑器的导入相同：文档中有任何\n"
                        "错误就一项也不导入。写入前像编辑器保存时一样备份原文件，写入后读回核对，并输出\n"
                        "改动了什么。--dry-run 只输出改动，不写入。"),
         2, 2, {kTo, kDryRun}, runImport},
        {QStringLiteral("set"), QStringLiteral("文件 [--where 筛选] 属性=值|+N|-N|*N%... [--dry-run]"),
         QStringLiteral("批量修改多名武将的属性"),
         QStringLiteral("与编辑器的“批量修改…”相同：把属性（表单上的标签，或“五维”“兵种适性”，或字段名）\n"
                        "设为一个值（数、列表中的一项、武将编号或“无”、“勾选”或“取消”），或为数值加、减\n"
                        "N、乘以 N%（四舍五入），结果截到属性的范围内。可以写多个“属性=值”。写入前备份，\n"
                        "写入后读回核对，并输出改动了什么。--dry-run 只输出改动，不写入。"),
         2, -1, {kWhere, kDryRun}, runSet},
        {QStringLiteral("move"), QStringLiteral("文件 编号 目标编号 [--dry-run]"),
         QStringLiteral("把武将移动到空的编号，引用随之改写"),
         QStringLiteral("把一名武将的整条记录（头像、名字和其余每个字节）移到一个空的武将位置，150 名武将中\n"
                        "指向它的父亲、母亲、配偶、义兄弟、相性相同武将、亲近和厌恶武将都改为新编号。\n"
                        "目标已有武将时拒绝（请用 swap）。文件之外（如剧本）按编号指向它的引用无法得知。"),
         3, 3, {kDryRun}, runMove},
        {QStringLiteral("swap"), QStringLiteral("文件 编号A 编号B [--dry-run]"),
         QStringLiteral("交换两名武将的编号，引用随之改写"),
         QStringLiteral("交换两个武将位置的整条记录，指向其中任一名武将的引用都随之改为新编号。"),
         3, 3, {kDryRun}, runSwap},
        {QStringLiteral("diff"), QStringLiteral("文件A 文件B [--json]"),
         QStringLiteral("比较两个新武将档"),
         QStringLiteral("逐项列出两个新武将档的不同：武将、属性、A 中的值 → B 中的值。没有属性对应的字节\n"
                        "（文件头、保留字节、记录之后的部分）按字节范围列出。有不同时退出码为 1。"),
         2, 2, {kJson}, runDiff},
        {QStringLiteral("check"), QStringLiteral("文件... [--errors-only]"),
         QStringLiteral("检查新武将档中的错误和值得留意的地方"),
         QStringLiteral("每个问题一行，先写“错误”或“提醒”。错误：不在列表中的值、不是武将编号或指向空武将\n"
                        "位置的引用、码表无法显示的名字或列传（重新输入会丢失）、长度与通常不同的文件。\n"
                        "提醒：配偶或义兄弟不是双向的、重复的亲近或厌恶武将、顺序不对的年份、同名的武将等，\n"
                        "只是建议（游戏自己的规则我们只知道文件格式），不妨碍使用。没有名字的武将位置不检查。\n"
                        "有错误时退出码为 1，只有提醒时为 0。--errors-only 只列出错误。"),
         1, -1, {kErrorsOnly}, runCheck},
        {QStringLiteral("relations"), QStringLiteral("文件 [--format dot|json]"),
         QStringLiteral("输出武将之间的关系图（DOT 或 JSON）"),
         QStringLiteral("输出有名字的新武将和他们引用的武将（节点）以及父母、配偶、义兄弟、相性相同、亲近、\n"
                        "厌恶的关系（边），边上附有检查发现的问题。DOT 可用 Graphviz 等程序绘制。"),
         1, 1, {kGraphFormat}, runRelations},
        {QStringLiteral("text"), QStringLiteral("to-game 文字 | from-game 十六进制"),
         QStringLiteral("经码表在文字与游戏编码之间转换"),
         QStringLiteral("to-game 把文字换成游戏编码的十六进制字节，游戏无法存储的字会被指出；from-game 把\n"
                        "游戏编码的字节换回文字。输入名字前可以先用它检查。"),
         2, 2, {}, runText},
    };
    return table;
}
// clang-format on

QString programHelp()
{
    QString list;
    for (const Command& c : commands()) {
        // The width of 10 fits "relations", the longest name with 9 letters, and leaves one space
        // after it. A longer name needs a larger width to keep the summaries in line.
        list += QStringLiteral("  ") + padded(c.name, 10) + c.summary + u'\n';
    }
    return QStringLiteral(
               "用法：%1 命令 参数… [选项]\n\n"
               "在终端和脚本中查看、比较、检查和修改三国志11的新武将档（MakeData.s11）。\n\n"
               "命令：\n%2\n"
               "选项：\n%3\n"
               "用“%1 命令 --help”查看各命令的用法。数据写到标准输出，消息写到标准错误。\n"
               "退出码：0 成功；1 check 发现错误或 diff 发现不同；2 用法错误或失败。\n")
        .arg(QLatin1String(kProgram), list,
             optionList({kHelp, QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                                   QStringLiteral("显示版本"))}));
}

// Returns the exit code besides printing, so that callers can end with a single return.
int usageError(const QString& context, const QString& message, const QString& helpHint)
{
    writeErr(QStringLiteral("%1: %2").arg(context, message));
    writeErr(QStringLiteral("用“%1”查看用法。").arg(helpHint));
    return kExitFailure;
}

// `arguments` must still begin with the program's name, which the parser skips. The steps keep a
// fixed order: options, help, number of arguments, and then the runner, which may rely on all of
// them.
int runCommand(const Command& c, const QStringList& arguments)
{
    const QString context = QLatin1String(kProgram) + u' ' + c.name;
    const QString hint = context + QStringLiteral(" --help");
    QCommandLineParser parser;
    for (const QCommandLineOption& o : withCommonOptions(c.options)) {
        parser.addOption(o);
    }
    // Uses parse() and not process(), which would print Qt's own message and end the program by
    // itself. Unknown options are named; other mistakes, such as a missing value, show the
    // parser's text.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        return usageError(
            context,
            unknown.isEmpty()
                ? QStringLiteral("选项有误（%1）").arg(parser.errorText())
                : QStringLiteral("没有选项 %1").arg(unknown.join(QStringLiteral(", "))),
            hint);
    }
    // Comes before the count of the arguments, so that "list --help" works without a file.
    if (parser.isSet(kHelp)) {
        writeOut(commandHelp(c));
        return kExitOk;
    }
    const qsizetype n = parser.positionalArguments().size();
    if (n < c.minArguments || (c.maxArguments >= 0 && n > c.maxArguments)) {
        return usageError(context,
                          QStringLiteral("参数的个数不对（用法：%1 %2）").arg(context, c.arguments),
                          hint);
    }
    Invocation in(c, parser);
    // All that a runner throws as one of these types ends in kExitFailure; a usage error also
    // points to the command's help. The handler for std::exception is the broadest and stays last,
    // so that it does not take an exception meant for one of the others.
    try {
        return c.run(in);
    } catch (const UsageError& e) {
        return usageError(context, e.message, hint);
    } catch (const Failure& e) {
        writeErr(QStringLiteral("%1: %2").arg(QLatin1String(kProgram), e.message));
        return kExitFailure;
    } catch (const IoError& e) {
        writeErr(QStringLiteral("%1: %2").arg(QLatin1String(kProgram), failureOf(e).message));
        return kExitFailure;
    } catch (const std::exception& e) {
        writeErr(
            QStringLiteral("%1: %2").arg(QLatin1String(kProgram), QString::fromUtf8(e.what())));
        return kExitFailure;
    }
}

} // namespace

int runCommandLine(const QStringList& arguments)
{
    // value() gives an empty string when there is no such element, so a call without arguments
    // needs no test of the list's length.
    const QString first = arguments.value(1);
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        writeOut(programHelp());
        return kExitOk;
    }
    if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        writeOut(QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram),
                                               QLatin1String(VELTRANE_CLI_VERSION)));
        return kExitOk;
    }
    if (first.isEmpty()) {
        // A call without a command is a mistake, so the help goes to standard error and the exit
        // code is a failure, while --help prints the same text as regular output.
        std::fputs(programHelp().toUtf8().constData(), stderr);
        return kExitFailure;
    }
    for (const Command& c : commands()) {
        if (c.name == first) {
            // Works on a copy: {program, "list", file, "--json"} becomes {program, file,
            // "--json"}.
            QStringList rest = arguments;
            rest.removeAt(1); // the parser takes the program's name first, then the options
            return runCommand(c, rest);
        }
    }
    return usageError(QLatin1String(kProgram), QStringLiteral("没有命令“%1”").arg(first),
                      QLatin1String(kProgram) + QStringLiteral(" --help"));
}

} // namespace veltrane::cli
