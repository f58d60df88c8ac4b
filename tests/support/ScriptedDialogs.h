// A Dialogs that answers from a script and records what the program showed, so window tests
// run without a person.
#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QUrl>

#include "app/Dialogs.h"

namespace veltrane::test {

class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown
    {
        enum Kind { Error, Message, AskSave, OpenFile, ChooseFolder } kind;
        QString text; // message text, dialog filter or title
    };

    // Answers, used in order; an empty queue cancels.
    std::deque<std::optional<QString>> openFileAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<SaveAnswer> saveAnswers;

    std::vector<Shown> shown;
    std::vector<QUrl> openedUrls;
    QString lastStartFolder;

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
    std::optional<QString> openFile(QWidget*, const QString& startFolder,
                                    const QString& filter) override
    {
        lastStartFolder = startFolder;
        shown.push_back({Shown::OpenFile, filter});
        return takeAnswer(openFileAnswers);
    }
    std::optional<QString> chooseFolder(QWidget*, const QString& title) override
    {
        shown.push_back({Shown::ChooseFolder, title});
        return takeAnswer(folderAnswers);
    }
    void openUrl(const QUrl& url) override { openedUrls.push_back(url); }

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
