/*
 * Moves officers between the open document and JSON or CSV files, the clipboard and files dropped
 * on the window. Export and copy only read the document's image. Import and paste have
 * importOfficers build a new image and hand it to the history as one step, so the records are not
 * edited in place here. The menu commands first check that a document is open and let ShownOfficer
 * settle unconfirmed typing, so that the image read afterwards is the settled one. File imports go
 * through the preview dialog; a paste goes there only when its text cannot be applied directly.
 */
#include "gui/mainwindow/ExchangeCommands.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>

#include "core/common/FileIo.h"
#include "core/common/IoError.h"
#include "core/common/LocalPaths.h"
#include "core/common/Messages.h"
#include "core/common/RegularFile.h"
#include "core/common/UserSettings.h"
#include "core/document/OfficerDocument.h"
#include "core/game/SaveFolders.h"
#include "core/officerfile/OfficerNames.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/dialogs/ImportDialog.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/HistoryCommands.h"
#include "gui/mainwindow/ShownOfficer.h"
#include "gui/mainwindow/StatusLine.h"

namespace veltrane {

namespace {

const QString kExportFilter = QStringLiteral("JSON 文件 (*.json);;CSV 表格 (*.csv)");
const QString kImportFilter = QStringLiteral("武将文件 (*.json *.csv);;所有文件 (*)");

// What a file dropped on the window is, by its name.
enum class DroppedKind { OfficerFile, Document };

// Judges by the name alone, without opening the file. Import formats are tried first. The suffix
// is what follows the last dot, so "copy.old.S11" is an officer file, while "MakeData.s11.bak" is
// neither kind unless formatOfFileName knows it.
std::optional<DroppedKind> kindOfDroppedFile(const QString& path)
{
    if (formatOfFileName(path)) {
        return DroppedKind::Document;
    }
    // Any officer file, not only one named MakeData.s11: copies are often renamed.
    if (QFileInfo(path).suffix().compare(QStringLiteral("s11"), Qt::CaseInsensitive) == 0) {
        return DroppedKind::OfficerFile;
    }
    return std::nullopt;
}

// The one local file a drag carries, when it is one the window takes.
std::optional<QString> droppedFile(const QMimeData* mime)
{
    // The tests run left to right, so front() is reached only with exactly one URL in the list.
    // Two files dragged together, or a web link, give nullopt.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 ||
        !mime->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    const QString path = localPathOfUrl(mime->urls().front());
    return kindOfDroppedFile(path) ? std::optional(path) : std::nullopt;
}

// A document to import, read whole. A pipe would block the open until a writer comes, and a file
// larger than any import takes is refused by its size before a byte of it is read.
QByteArray readDocument(const QString& path)
{
    // Only the size refusal is reworded here; other exceptions from readWhole pass through to the
    // caller unchanged.
    try {
        return readWhole(path, kMaxImportSize);
    } catch (const FileTooLarge& e) {
        // The editor's words for it; a file that grew past the cap while read is as large as
        // the cap and one byte.
        throw IoError(
            messages::tooLargeToImport(e.size() >= 0 ? e.size() : e.limit() + 1, kMaxImportSize),
            path);
    }
}

// Written by exportToFile after a finished export and read back by exportStartFolder.
const QString kLastExportKey = QStringLiteral("export/lastFolder");

// The file name offered for an export says what it holds: all officers as a table for
// spreadsheets, dated ("新武将-全部-20240131.csv"), or one officer by number and name as JSON
// ("新武将-852-秦岚.json", "新武将-856.json" for an unnamed one), without the characters file
// systems refuse.
QString offeredFileName(std::optional<int> number, const QString& name)
{
    if (!number) {
        return QStringLiteral("新武将-全部-%1.csv")
            .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    }
    QString stem = QStringLiteral("新武将-%1").arg(*number);
    // A name of nothing but spaces counts as no name, so the stem ends after the number.
    if (!name.trimmed().isEmpty()) {
        stem += u'-' + name.trimmed();
    }
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    // Runs over the finished stem, before the extension is added: "秦/岚" becomes "秦_岚".
    for (QChar& c : stem) {
        if (refused.contains(c)) {
            c = QLatin1Char('_');
        }
    }
    return stem + QStringLiteral(".json");
}

// A name field counts as empty when its first byte is 0, and one filled field is enough for a
// name. Both ways of pasting use this to decide whether to ask before replacing an officer.
bool hasName(ConstOfficerRecord rec)
{
    return rec[familyName.offset] != 0 || rec[givenName.offset] != 0;
}

} // namespace

// The references and the two pointers are kept, not copied, so what they refer to must outlive
// this object. Only the folders and the drop callbacks are its own.
ExchangeCommands::ExchangeCommands(OfficerDocument& document, Dialogs& dialogs,
                                   const CodeTables& tables, const OfficerRoster& roster,
                                   QWidget* window, QTreeWidget* list, StatusLine& status,
                                   HistoryCommands& history, ShownOfficer& shown, Folders folders,
                                   Drops drops)
    : document_(document), dialogs_(dialogs), tables_(tables), roster_(roster), window_(window),
      list_(list), status_(status), history_(history), shown_(shown), folders_(std::move(folders)),
      drops_(std::move(drops))
{
}

QString ExchangeCommands::numbered(int slot) const
{
    return numberedName(roster_, slot);
}

// ---------------------------------------------------------------------------------------------
// 文件 → 导出武将… and 导入武将…

void ExchangeCommands::exportToFile()
{
    // The open check comes first, so no question about typing comes up without a document. A false
    // answer from settling cancels the export before anything is gathered.
    if (!document_.isOpen() || !shown_.settleUnconfirmedEdits()) {
        return;
    }
    // These start out as the export of all officers, and only the first button of either question
    // narrows them. With no slot selected neither question is asked and all officers are exported.
    std::vector<int> numbers = allOfficers();
    QString offered = offeredFileName(std::nullopt, {});
    ExportOptions options;
    // Some officers or all of them, with the raw column's box; Esc and closing the box cancel.
    const auto askWhich = [&](const QString& question, const QString& some) {
        // The answer is the index of the button, so the cases below depend on this order: 0 for
        // the selection, 1 for all, 2 for cancel.
        return dialogs_.askWithOption(
            window_, question,
            {some, QStringLiteral("全部%1名武将").arg(kSlotCount), QStringLiteral("取消")}, 0, 2,
            QStringLiteral("CSV 包含原始数据列（把武将原样搬到另一个新武将档时用）"),
            options.csvRaw);
    };
    if (const std::vector<int> selected = selectedSlots(list_); selected.size() > 1) {
        switch (askWhich(QStringLiteral("导出所选的 %1 名武将，还是全部%2名武将？")
                             .arg(selected.size())
                             .arg(kSlotCount),
                         QStringLiteral("所选武将"))) {
        case 0:
            numbers.clear();
            // A slot is the position of a record in the image, whereas exportOfficers is given
            // officer numbers, hence the conversion.
            for (const int s : selected) {
                numbers.push_back(officerOfSlot(s));
            }
            offered = QStringLiteral("新武将-所选%1名-%2.csv")
                          .arg(numbers.size())
                          .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
            break;
        case 1:
            break;
        default:
            return;
        }
    } else if (const std::optional<int> slot = selectedSlot(list_)) {
        switch (askWhich(QStringLiteral("导出当前武将 %1，还是全部%2名武将？")
                             .arg(numbered(*slot))
                             .arg(kSlotCount),
                         QStringLiteral("当前武将"))) {
        case 0:
            numbers = {officerOfSlot(*slot)};
            // The roster is asked for a name only when the family name field is filled; otherwise
            // the empty string makes offeredFileName use the number alone.
            offered = offeredFileName(numbers.front(),
                                      document_.image().record(*slot)[familyName.offset] != 0
                                          ? roster_.name(numbers.front())
                                          : QString());
            break;
        case 1:
            break;
        default:
            return;
        }
    }
    const std::optional<QString> path =
        dialogs_.saveFile(window_, QDir(exportStartFolder()).filePath(offered), kExportFilter);
    if (!path) {
        return;
    }
    // The name the user settled on decides the format, whatever was offered: changing the ending
    // from .csv to .json writes the same officers as JSON. The check comes before the write, so
    // another ending leaves no file behind.
    const std::optional<OfficerFormat> format = formatOfFileName(*path);
    if (!format) {
        throw IoError(QStringLiteral("导出的文件名须以 .json 或 .csv 结尾"), *path);
    }
    writeExportFile(*path, exportOfficers(document_.image(), numbers, *format, tables_, options));
    // Reached only when the write did not throw, so a failed export changes neither the folder
    // used by the import dialog nor the one kept in the settings.
    exchangeFolder_ = QFileInfo(*path).absolutePath();
    if (!folders_.configFolder.isEmpty()) {
        userSettingsIn(folders_.configFolder)->setValue(kLastExportKey, exchangeFolder_);
    }
    // The path is filled in last because each arg call replaces the lowest marker left in the
    // text; a "%1" inside a path put in earlier would be taken for one.
    status_.showNote(QStringLiteral("已导出 %1 名武将：%2")
                         .arg(numbers.size())
                         .arg(QDir::toNativeSeparators(*path)));
}

// Without a config folder no settings file is opened and the last folder is passed on as empty.
QString ExchangeCommands::exportStartFolder() const
{
    const QString last =
        folders_.configFolder.isEmpty()
            ? QString()
            : userSettingsIn(folders_.configFolder)->value(kLastExportKey).toString();
    return exportDialogStartFolder(last, folders_.documentsFolder, folders_.homeFolder);
}

void ExchangeCommands::importFromFile()
{
    if (!document_.isOpen() || !shown_.settleUnconfirmedEdits()) {
        return;
    }
    // Empty until the first export or import of this run has succeeded in writing or reading its
    // file. Once filled from the settings it stays, even if the dialog is then cancelled.
    if (exchangeFolder_.isEmpty()) {
        exchangeFolder_ = exportStartFolder();
    }
    if (const std::optional<QString> path =
            dialogs_.openFile(window_, exchangeFolder_, kImportFilter)) {
        importPicked(*path);
    }
}

void ExchangeCommands::importFile(const QString& path)
{
    if (!document_.isOpen()) {
        dialogs_.message(window_, QStringLiteral("请先打开新武将档，再导入武将。"));
        return;
    }
    if (shown_.settleUnconfirmedEdits()) {
        importPicked(path);
    }
}

void ExchangeCommands::importPicked(const QString& path)
{
    // Read before the folder is remembered, so a file that cannot be read or is too large leaves
    // exchangeFolder_ as it was. The format can be nullopt, since the dialog's filter also admits
    // other endings.
    const QByteArray bytes = readDocument(path);
    exchangeFolder_ = QFileInfo(path).absolutePath();
    previewImport(bytes, QDir::toNativeSeparators(path), formatOfFileName(path),
                  QStringLiteral("导入 %1").arg(QFileInfo(path).fileName()));
}

// Works the same bytes out twice when a slot is selected: once at the officers' own numbers and
// once aimed at the selected officer. The dialog gets both results, and chosen() is the one to
// apply. Until the push at the end the document is unchanged, so leaving the dialog needs no
// undoing.
void ExchangeCommands::previewImport(const QByteArray& bytes, const QString& source,
                                     std::optional<OfficerFormat> format, const QString& stepName)
{
    const OfficerFile& now = document_.image();
    const std::optional<int> slot = selectedSlot(list_);
    ImportResult own = importOfficers(bytes, now, tables_, {format, std::nullopt});
    std::optional<ImportResult> intoSelected;
    if (slot) {
        intoSelected = importOfficers(bytes, now, tables_, {format, officerOfSlot(*slot)});
    }
    ImportDialog preview(source, now, tables_, std::move(own), std::move(intoSelected),
                         slot ? numbered(*slot) : QString(), window_);
    // Accepting is not enough: the chosen result must also be ok(), or the image of a failed
    // import could become a step.
    if (dialogs_.exec(preview) != QDialog::Accepted || !preview.chosen().ok()) {
        return;
    }
    // Counted while the document still holds the records the preview was given. The note appears
    // only when push reports true.
    const int officers = preview.changedOfficers();
    if (history_.push(document_.stepTo(stepName, preview.chosen().image))) {
        status_.showNote(QStringLiteral("已导入 %1 名武将").arg(officers));
    }
}

// ---------------------------------------------------------------------------------------------
// 复制武将 and 粘贴武将

void ExchangeCommands::copy()
{
    const std::optional<int> slot = selectedSlot(list_);
    if (!document_.isOpen() || !slot || !shown_.settleUnconfirmedEdits()) {
        return;
    }
    std::vector<int> numbers;
    for (const int s : selectedSlots(list_)) {
        numbers.push_back(officerOfSlot(s));
    }
    // With one or no entry from selectedSlots, the slot found at the start is used, so the export
    // below always has at least one officer.
    if (numbers.size() <= 1) {
        numbers = {officerOfSlot(*slot)};
    }
    const QByteArray json =
        exportOfficers(document_.image(), numbers, OfficerFormat::Json, tables_);
    // Plain text, so that it can travel through a chat or a forum post and back.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(json));
    status_.showNote(numbers.size() > 1 ? QStringLiteral("已复制 %1 名武将").arg(numbers.size())
                                        : QStringLiteral("已复制武将 %1").arg(numbered(*slot)));
}

// Takes one of three ways. Several selected slots go to pasteIntoSlots; a text that importOfficers
// can put into the one selected slot is applied here; anything else goes to the preview.
void ExchangeCommands::paste()
{
    const std::optional<int> slot = selectedSlot(list_);
    if (!document_.isOpen() || !slot || !shown_.settleUnconfirmedEdits()) {
        return;
    }
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        dialogs_.message(window_, QStringLiteral("剪贴板中没有武将。"));
        return;
    }
    const QByteArray bytes = text.toUtf8();
    const OfficerFile& now = document_.image();
    if (const std::vector<int> targets = selectedSlots(list_); targets.size() > 1) {
        pasteIntoSlots(bytes, targets);
        return;
    }
    const int number = officerOfSlot(*slot);
    // Aimed at the selected officer whatever number the text was copied from, so a copy of officer
    // 852 can be pasted onto 856.
    const ImportResult into = importOfficers(bytes, now, tables_, {std::nullopt, number});
    if (!into.ok()) {
        // Several officers go to their own numbers, and a bad text shows its problems:
        // both in the preview.
        previewImport(bytes, QStringLiteral("剪贴板"), std::nullopt, QStringLiteral("粘贴武将"));
        return;
    }
    // Tested before the question below, so a paste that changes nothing neither asks about
    // replacing nor adds a step.
    if (into.image == now) {
        status_.showNote(QStringLiteral("剪贴板中的武将与 %1 完全相同").arg(numbered(*slot)));
        return;
    }
    // Looks at the record about to be replaced, not the pasted one: an unnamed slot is filled
    // without a question.
    if (hasName(now.record(*slot))) {
        const QStringList buttons{QStringLiteral("替换"), QStringLiteral("取消")};
        // Esc and closing the box cancel; Return replaces, which 撤销 takes back.
        if (dialogs_.ask(window_,
                         QStringLiteral("武将 %1 已有名字，要用剪贴板中的武将替换它吗？")
                             .arg(numbered(*slot)),
                         buttons, 0, 1) != 0) {
            return;
        }
    }
    // Taken from the new image, so the step is named after the officer pasted in, not the one
    // replaced.
    const QString name = officerNames(into.image.record(*slot), *slot, tables_).display;
    history_.push(
        document_.stepTo(QStringLiteral("粘贴武将 %1 %2").arg(number).arg(name), into.image));
}

// Pairs officers and slots by position: with officers 850 and 852 in the text and the slots of 860
// and 861 selected, 850 goes to 860 and 852 to 861.
void ExchangeCommands::pasteIntoSlots(const QByteArray& bytes, const std::vector<int>& targets)
{
    const OfficerFile& now = document_.image();
    // Read at the officers' own numbers, then each record put into a selected slot in turn.
    const ImportResult own = importOfficers(bytes, now, tables_, {});
    if (!own.ok()) {
        previewImport(bytes, QStringLiteral("剪贴板"), std::nullopt, QStringLiteral("粘贴武将"));
        return;
    }
    // The counts must match exactly, which also keeps own.officers[i] in range in the loop below.
    if (std::size_t(own.officers.size()) != targets.size()) {
        dialogs_.message(window_, QStringLiteral("剪贴板中有 %1 名武将，但选择了 %2 个武将位置；"
                                                 "请选择同样多的位置再粘贴。")
                                      .arg(own.officers.size())
                                      .arg(targets.size()));
        return;
    }
    // Starts from the current records and not from own.image, which also holds the pasted officers
    // at their own numbers, where nothing was selected.
    OfficerFile next = now;
    QStringList named;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Read from own.image, which the loop does not write, so overlapping numbers do no harm:
        // pasting 850 and 851 onto 851 and 852 still gives 852 the text's 851, although slot 851
        // of next is already overwritten.
        const ConstOfficerRecord from = own.image.record(slotOfOfficer(own.officers[i].number));
        std::copy(from.begin(), from.end(), next.record(targets[i]).begin());
        // Asks the records from before the paste, since next already holds the new one here.
        if (hasName(now.record(targets[i]))) {
            named.append(numbered(targets[i]));
        }
    }
    if (next == now) {
        status_.showNote(QStringLiteral("剪贴板中的武将与所选武将完全相同"));
        return;
    }
    if (!named.isEmpty()) {
        const QStringList buttons{QStringLiteral("替换"), QStringLiteral("取消")};
        if (dialogs_.ask(window_,
                         QStringLiteral("所选位置中有 %1 名武将已有名字（%2），要用剪贴板中的"
                                        "武将替换它们吗？")
                             .arg(named.size())
                             .arg(named.join(QStringLiteral("、"))),
                         buttons) != 0) {
            return;
        }
    }
    // All targets go into a single step, so one undo takes the whole paste back.
    history_.push(document_.stepTo(QStringLiteral("粘贴 %1 名武将").arg(targets.size()), next));
}

// ---------------------------------------------------------------------------------------------
// Files dropped on the window

bool ExchangeCommands::fileDropEvent(QObject* watched, QEvent* event)
{
    // False leaves the event to the widget, true means it was handled here. Drag enter and move
    // are accepted as well as the drop, because Qt sends no drop to a widget that refused the
    // drag. The cast below also relies on this test.
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // A dialog is a window of its own, so drags over an open dialog are left to it.
    if (!widget || widget->window() != window_) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event); // the drag events derive from it
    const std::optional<QString> path = droppedFile(drop->mimeData());
    if (!path) {
        return false; // text and other files: the widget's own business
    }
    // Reported as a copy whatever the source proposed, since after a move the source program may
    // delete its file.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // After the drop has ended: the questions and the preview are modal, and the program
        // the file came from waits until the drop returns.
        QTimer::singleShot(0, window_, [this, file = *path] {
            // The path was captured by value because the event and its data are gone by now.
            // droppedFile has already accepted this name, so what is not a document is an officer
            // file. The window as context cancels the call if it is destroyed first.
            if (kindOfDroppedFile(file) == DroppedKind::Document) {
                drops_.import(file);
            } else {
                drops_.open(file);
            }
        });
    }
    return true;
}

} // namespace veltrane
