// A Dialogs that answers from a script and records what the program showed, so window tests
// run without a person.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "gui/dialogs/Dialogs.h"

namespace veltrane::test {

class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown
    {
        enum Kind { Error, Message, AskSave, Ask, OpenFile, SaveFile, ChooseFolder, Dialog } kind;
        QString text; // message text, dialog filter, title or window title
    };

    // What a test does with a modal window while it is shown; returns what exec() returns. A
    // window the step leaves open is then closed with that result.
    using DialogStep = std::function<int(QDialog&)>;

    // Answers, used in order; an empty queue cancels (a window: closed as rejected).
    std::deque<std::optional<QString>> openFileAnswers;
    std::deque<std::optional<QString>> saveFileAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<SaveAnswer> saveAnswers;
    // Button indices; -1 closes the box, which presses the question's Esc button as a real box
    // does (-1 again when it has none).
    std::deque<int> askAnswers;
    std::deque<bool> optionAnswers; // the check box of askWithOption; empty leaves it as it was
    std::deque<DialogStep> dialogSteps;

    std::vector<Shown> shown;
    std::vector<QUrl> openedUrls;
    QString lastStartFolder;
    QString lastFolderStart;          // where the folder browser was opened
    QStringList lastFolderPlaces;     // and what its sidebar offered
    QStringList lastFolderPlaceNames; // under which names
    QString lastSaveStartPath;
    QStringList lastButtons;
    int lastDefaultButton = -1; // the button Return presses in the last question
    int lastEscapeButton = -1;  // and the one Esc presses
    // Runs while a question is shown, before it is answered: what happens meanwhile elsewhere.
    std::function<void(const QString& text)> whileAsking;
    QString lastOption; // the check box askWithOption showed last

    void error(QWidget*, const QString& text) override { shown.push_back({Shown::Error, text}); }
    void message(QWidget*, const QString& text) override
    {
        shown.push_back({Shown::Message, text});
    }
    SaveAnswer askSave(QWidget*, const QString& text) override
    {
        shown.push_back({Shown::AskSave, text});
        return take(saveAnswers, SaveAnswer::Cancel);
    }
    using Dialogs::ask;
    int ask(QWidget*, const QString& text, const QStringList& buttons, int defaultButton,
            int escapeButton) override
    {
        shown.push_back({Shown::Ask, text});
        lastButtons = buttons;
        lastDefaultButton = defaultButton;
        lastEscapeButton = escapeButton;
        if (whileAsking) {
            whileAsking(text);
        }
        const int answer = take(askAnswers, -1);
        return answer < 0 ? escapeButton : answer;
    }
    int askWithOption(QWidget* parent, const QString& text, const QStringList& buttons,
                      int defaultButton, int escapeButton, const QString& option,
                      bool& checked) override
    {
        lastOption = option;
        checked = take(optionAnswers, checked);
        return ask(parent, text, buttons, defaultButton, escapeButton);
    }
    std::optional<QString> saveFile(QWidget*, const QString& startPath,
                                    const QString& filter) override
    {
        lastSaveStartPath = startPath;
        shown.push_back({Shown::SaveFile, filter});
        return takeAnswer(saveFileAnswers);
    }
    std::optional<QString> openFile(QWidget*, const QString& startFolder,
                                    const QString& filter) override
    {
        lastStartFolder = startFolder;
        shown.push_back({Shown::OpenFile, filter});
        return takeAnswer(openFileAnswers);
    }
    std::optional<QString> chooseFolder(QWidget*, const QString& title, const QString& startFolder,
                                        const std::vector<SidebarPlace>& places) override
    {
        lastFolderStart = startFolder;
        lastFolderPlaces.clear();
        lastFolderPlaceNames.clear();
        for (const SidebarPlace& place : places) {
            lastFolderPlaces << place.folder;
            lastFolderPlaceNames << place.name;
        }
        shown.push_back({Shown::ChooseFolder, title});
        return takeAnswer(folderAnswers);
    }
    void openUrl(const QUrl& url) override { openedUrls.push_back(url); }
    // Shows the window modally, as QDialog::exec() would, runs the next step on it instead of
    // an event loop, and closes it if the step did not.
    int exec(QDialog& dialog) override
    {
        shown.push_back({Shown::Dialog, dialog.windowTitle()});
        DialogStep step;
        if (!dialogSteps.empty()) {
            step = std::move(dialogSteps.front());
            dialogSteps.pop_front();
        }
        const bool wasModal = dialog.testAttribute(Qt::WA_ShowModal);
        dialog.setAttribute(Qt::WA_ShowModal, true);
        dialog.setResult(0);
        dialog.show();
        QCoreApplication::processEvents();
        const int result = step ? step(dialog) : int(QDialog::Rejected);
        if (dialog.isVisible()) {
            dialog.done(result);
        }
        dialog.setAttribute(Qt::WA_ShowModal, wasModal);
        return result;
    }

    int count(Shown::Kind kind) const
    {
        int n = 0;
        for (const Shown& s : shown) {
            n += s.kind == kind ? 1 : 0;
        }
        return n;
    }
    std::vector<QString> errors() const { return texts(Shown::Error); }
    std::vector<QString> messages() const { return texts(Shown::Message); }

private:
    // Spelled out for optional answers: the generic copy trips a false uninitialised warning.
    static std::optional<QString> takeAnswer(std::deque<std::optional<QString>>& queue)
    {
        if (queue.empty()) {
            return std::nullopt;
        }
        const bool cancelled = !queue.front().has_value();
        const QString answer = queue.front().value_or(QString());
        queue.pop_front();
        if (cancelled) {
            return std::nullopt;
        }
        return answer;
    }
    template <class T>
    static T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty()) {
            return fallback;
        }
        T v = queue.front();
        queue.pop_front();
        return v;
    }
    std::vector<QString> texts(Shown::Kind kind) const
    {
        std::vector<QString> out;
        for (const Shown& s : shown) {
            if (s.kind == kind) {
                out.push_back(s.text);
            }
        }
        return out;
    }
};

} // namespace veltrane::test
