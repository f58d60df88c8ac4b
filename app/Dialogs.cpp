#include "app/Dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace veltrane {

namespace {
QString title()
{
    return QCoreApplication::applicationName();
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

// Runs a question box with `buttons` (the first is the default); the index of the one chosen.
int askIn(QMessageBox& box, const QStringList& buttons)
{
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons) {
        added.append(box.addButton(caption, QMessageBox::ActionRole));
    }
    if (!added.isEmpty()) {
        box.setDefaultButton(static_cast<QPushButton*>(added.front()));
    }
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}

} // namespace

int QtDialogs::ask(QWidget* parent, const QString& text, const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::NoButton, parent);
    return askIn(box, buttons);
}

int QtDialogs::askWithOption(QWidget* parent, const QString& text, const QStringList& buttons,
                             const QString& option, bool& checked)
{
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::NoButton, parent);
    auto* check = new QCheckBox(option, &box);
    check->setChecked(checked);
    box.setCheckBox(check);
    const int chosen = askIn(box, buttons);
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
    dialog.setDirectory(startFolder);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const QString& startPath,
                                           const QString& filter)
{
    QFileDialog dialog(parent, QString(), startPath, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets the one of the chosen file type, which is how the
    // caller tells the types apart.
    const auto takeSuffix = [&dialog](const QString& chosen) {
        static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
        const QRegularExpressionMatch m = pattern.match(chosen);
        dialog.setDefaultSuffix(m.hasMatch() ? m.captured(1) : QString());
    };
    takeSuffix(filter.section(QStringLiteral(";;"), 0, 0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<QString> QtDialogs::chooseFolder(QWidget* parent, const QString& titleText,
                                               const QString& startFolder,
                                               const QStringList& places)
{
    QFileDialog dialog(parent, titleText);
    dialog.setFileMode(QFileDialog::Directory);
    // The desktop's own dialogs ignore the sidebar, and the Steam libraries lie in hidden
    // folders that they do not show.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    QList<QUrl> sidebar;
    for (const QString& place : places) {
        sidebar << QUrl::fromLocalFile(place);
    }
    dialog.setSidebarUrls(sidebar);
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
