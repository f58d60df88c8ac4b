// The one seam through which the program asks the user anything: message boxes, questions, the
// file dialogs, the folder browser, the browser for web links, and every modal window of its own.
// The program uses QtDialogs; tests substitute their own answers.
#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/game/Places.h"

class QDialog;
class QWidget;

namespace veltrane {

enum class SaveAnswer { Save, Discard, Cancel };

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Error box: caption "Veltrane", error icon, OK.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // Plain message box: caption "Veltrane", OK.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // Unsaved changes: save, discard or cancel.
    virtual SaveAnswer askSave(QWidget* parent, const QString& text) = 0;
    // A question with named buttons: the index of the button chosen. Return presses
    // `defaultButton`; Esc and closing the box press `escapeButton`, or give -1 when it is -1.
    virtual int ask(QWidget* parent, const QString& text, const QStringList& buttons,
                    int defaultButton, int escapeButton) = 0;
    // The same with the first button the default and no button for Esc.
    int ask(QWidget* parent, const QString& text, const QStringList& buttons)
    {
        return ask(parent, text, buttons, 0, -1);
    }
    // A question, its buttons as ask() has them, with a check box `option` under the text;
    // `checked` is its state on entry and, when a button was chosen, as the user left it.
    virtual int askWithOption(QWidget* parent, const QString& text, const QStringList& buttons,
                              int defaultButton, int escapeButton, const QString& option,
                              bool& checked) = 0;
    // Open-file dialog; nullopt when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& startFolder,
                                            const QString& filter) = 0;
    // Save-file dialog starting at `startPath` (a folder, or a file name to offer); nullopt when
    // cancelled. Asks before overwriting an existing file. A name typed without a suffix gets
    // the suffix of the file type chosen in `filter`.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& startPath,
                                            const QString& filter) = 0;
    // Folder browser offering only folders, opened at `startFolder` with `places` in its
    // sidebar; nullopt when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                                const QString& startFolder,
                                                const std::vector<SidebarPlace>& places) = 0;
    // Hands a web address to the desktop.
    virtual void openUrl(const QUrl& url) = 0;
    // Runs one of the program's own windows modally until it closes; returns its result
    // (QDialog::Accepted, QDialog::Rejected or what it passed to done()).
    virtual int exec(QDialog& dialog) = 0;
};

class QtDialogs final : public Dialogs
{
public:
    void error(QWidget* parent, const QString& text) override;
    void message(QWidget* parent, const QString& text) override;
    SaveAnswer askSave(QWidget* parent, const QString& text) override;
    using Dialogs::ask;
    int ask(QWidget* parent, const QString& text, const QStringList& buttons, int defaultButton,
            int escapeButton) override;
    int askWithOption(QWidget* parent, const QString& text, const QStringList& buttons,
                      int defaultButton, int escapeButton, const QString& option,
                      bool& checked) override;
    std::optional<QString> openFile(QWidget* parent, const QString& startFolder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& startPath,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                        const QString& startFolder,
                                        const std::vector<SidebarPlace>& places) override;
    void openUrl(const QUrl& url) override;
    int exec(QDialog& dialog) override;
};

} // namespace veltrane
