// The one seam through which the program asks the user anything: message boxes, the open-file
// dialog, the folder browser and the browser for web links. The program uses QtDialogs; tests
// substitute their own answers.
#pragma once

#include <optional>

#include <QString>
#include <QUrl>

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
    // Open-file dialog; nullopt when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& startFolder,
                                            const QString& filter) = 0;
    // Folder browser offering only folders; nullopt when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title) = 0;
    // Hands a web address to the desktop.
    virtual void openUrl(const QUrl& url) = 0;
};

class QtDialogs final : public Dialogs
{
public:
    void error(QWidget* parent, const QString& text) override;
    void message(QWidget* parent, const QString& text) override;
    SaveAnswer askSave(QWidget* parent, const QString& text) override;
    std::optional<QString> openFile(QWidget* parent, const QString& startFolder,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title) override;
    void openUrl(const QUrl& url) override;
};

} // namespace veltrane
