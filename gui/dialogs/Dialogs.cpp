#include "gui/dialogs/Dialogs.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>

#include "core/game/SaveFolders.h"

namespace veltrane {

namespace {
QString title()
{
    return QCoreApplication::applicationName();
}

// Qt's file dialogs call a folder "Folder" in their type column, a text its Chinese translation
// lacks, and a file by the desktop's file types in the desktop's language ("JSON document" on an
// English Steam Deck). The type column says it in Chinese by the suffix: "JSON 文件".
class ChineseFileTypes final : public QFileIconProvider
{
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir()) {
            return QStringLiteral("文件夹");
        }
        return info.suffix().isEmpty() ? QStringLiteral("文件")
                                       : info.suffix().toUpper() + QStringLiteral(" 文件");
    }
};

void useChineseFileTypes(QFileDialog& dialog)
{
    static ChineseFileTypes types; // the dialog does not own it
    dialog.setIconProvider(&types);
}

// The sidebar of Qt's own folder dialog names a place by its folder; the places given a name of
// their own keep it, also when the dialog refreshes the folder's entry.
void nameSidebarPlaces(QFileDialog& dialog, const std::vector<SidebarPlace>& places)
{
    auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (!sidebar || !sidebar->model()) {
        return;
    }
    QAbstractItemModel* model = sidebar->model();
    constexpr int kUrlRole = Qt::UserRole + 1; // where the sidebar keeps each entry's address
    const auto rename = [model, places] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex entry = model->index(row, 0);
            const QString folder = entry.data(kUrlRole).toUrl().toLocalFile();
            for (const SidebarPlace& place : places) {
                if (!place.name.isEmpty() &&
                    QDir::cleanPath(place.folder) == QDir::cleanPath(folder) &&
                    entry.data().toString() != place.name) {
                    model->setData(entry, place.name);
                    model->setData(entry, QDir::toNativeSeparators(place.folder), Qt::ToolTipRole);
                }
            }
        }
    };
    rename();
    QObject::connect(model, &QAbstractItemModel::dataChanged, &dialog, rename);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &dialog, rename);
}

// Qt keeps the folder browser's places in its file dialogs' sidebars too, where they would show
// under their folders' names ("common"): they get the browser's names there as well.
void nameGamePlaces(QFileDialog& dialog)
{
    nameSidebarPlaces(dialog, gameFolderBrowserPlaces(QDir::homePath()));
}

// Qt's sidebar is narrower than its places' names ("commo…"): wide enough for the longest.
void widenSidebar(QFileDialog& dialog)
{
    auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!sidebar || !splitter) {
        return;
    }
    const QList<int> sizes = splitter->sizes();
    const int needed = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + 4;
    if (sizes.size() == 2 && sizes[0] < needed) {
        splitter->setSizes({needed, std::max(sizes[0] + sizes[1] - needed, needed)});
    }
}

} // namespace

void QtDialogs::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, title(), text, QMessageBox::Ok);
}

void QtDialogs::message(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
    box.exec();
}

SaveAnswer QtDialogs::askSave(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title(), text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("保存(&S)"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral("不保存(&N)"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) {
        return SaveAnswer::Save;
    }
    if (box.clickedButton() == discard) {
        return SaveAnswer::Discard;
    }
    return SaveAnswer::Cancel;
}

namespace {

// Runs a question box with `buttons`: the index of the one chosen, -1 when it was closed without
// one. Return presses `defaultButton`; Esc and closing press `escapeButton` when there is one.
int askIn(QMessageBox& box, const QStringList& buttons, int defaultButton, int escapeButton)
{
    QList<QPushButton*> added;
    for (const QString& caption : buttons) {
        added.append(box.addButton(caption, QMessageBox::ActionRole));
    }
    if (defaultButton >= 0 && defaultButton < added.size()) {
        box.setDefaultButton(added[defaultButton]);
    }
    if (escapeButton >= 0 && escapeButton < added.size()) {
        box.setEscapeButton(added[escapeButton]);
    }
    box.exec();
    return int(added.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

} // namespace

int QtDialogs::ask(QWidget* parent, const QString& text, const QStringList& buttons,
                   int defaultButton, int escapeButton)
{
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::NoButton, parent);
    return askIn(box, buttons, defaultButton, escapeButton);
}

int QtDialogs::askWithOption(QWidget* parent, const QString& text, const QStringList& buttons,
                             int defaultButton, int escapeButton, const QString& option,
                             bool& checked)
{
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::NoButton, parent);
    auto* check = new QCheckBox(option, &box);
    check->setChecked(checked);
    box.setCheckBox(check);
    const int chosen = askIn(box, buttons, defaultButton, escapeButton);
    if (chosen >= 0) {
        checked = check->isChecked();
    }
    return chosen;
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const QString& startFolder,
                                           const QString& filter)
{
    // A typed name of a file that does not exist is accepted; the load then reports it. The
    // folder is set on its own, so the name box starts empty whatever the folder is called.
    QFileDialog dialog(parent, QString(), QString(), filter);
    useChineseFileTypes(dialog);
    dialog.setDirectory(startFolder);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    nameGamePlaces(dialog);
    widenSidebar(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const QString& startPath,
                                           const QString& filter)
{
    QFileDialog dialog(parent, QString(), startPath, filter);
    useChineseFileTypes(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets the one of the chosen file type, which is how the
    // caller tells the types apart.
    const auto takeSuffix = [&dialog](const QString& chosen) {
        static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
        const QRegularExpressionMatch m = pattern.match(chosen);
        dialog.setDefaultSuffix(m.hasMatch() ? m.captured(1) : QString());
    };
    // The file type shown first is the one of the name offered, so the list beside it shows the
    // files of that type.
    QString chosen = filter.section(QStringLiteral(";;"), 0, 0);
    const QString offeredSuffix = QFileInfo(startPath).suffix();
    for (const QString& type : filter.split(QStringLiteral(";;"))) {
        if (!offeredSuffix.isEmpty() &&
            type.contains(QStringLiteral("*.") + offeredSuffix, Qt::CaseInsensitive)) {
            chosen = type;
            break;
        }
    }
    dialog.selectNameFilter(chosen);
    takeSuffix(chosen);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffix);
    nameGamePlaces(dialog);
    widenSidebar(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<QString> QtDialogs::chooseFolder(QWidget* parent, const QString& titleText,
                                               const QString& startFolder,
                                               const std::vector<SidebarPlace>& places)
{
    QFileDialog dialog(parent, titleText);
    useChineseFileTypes(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    // The desktop's own dialogs ignore the sidebar, and the Steam libraries lie in hidden
    // folders that they do not show.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    QList<QUrl> sidebar;
    for (const SidebarPlace& place : places) {
        sidebar << QUrl::fromLocalFile(place.folder);
    }
    dialog.setSidebarUrls(sidebar);
    nameSidebarPlaces(dialog, places);
    widenSidebar(dialog);
    dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
        dialog.selectedFiles().front().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

void QtDialogs::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

int QtDialogs::exec(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace veltrane
