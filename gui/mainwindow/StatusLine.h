// The main window's status bar, below the client area: the open file's path (elided in the
// middle when it does not fit, whole in its tooltip), how many officers
// have unsaved changes, whether the form holds typing not yet confirmed, what the check of the
// records found, and short notes that
// fade after a while. Anything that wants to tell the user something in passing uses showNote.
#pragma once

#include <functional>

#include <QString>

class QLabel;
class QStatusBar;

namespace veltrane {

class StatusLine
{
public:
    explicit StatusLine(QStatusBar* bar);

    // The file now open; empty before the first open.
    void setPath(const QString& path);
    // "已修改 N 名武将，未保存" while n > 0, nothing otherwise.
    void setUnsavedOfficers(int n);
    // "当前武将有未确认的修改" while `unconfirmed`.
    void setFormUnconfirmed(bool unconfirmed);
    // What the check found ("2 个错误，5 个提醒"), a link that calls `open`; empty hides it.
    void setProblemCount(const QString& text);
    void onProblemCountClicked(std::function<void()> open);
    // A passing note, shown over the path for `milliseconds` (0: until the next note).
    void showNote(const QString& text, int milliseconds = 10000);

    // What the bar says, for tests and the benchmarks; the path whole, as the tooltip has it.
    QString pathText() const;
    QString unsavedText() const;
    QString formText() const;
    QString noteText() const;
    QString problemText() const;
    QLabel* problemLabel() const { return problems_; }

private:
    QStatusBar* bar_;
    QLabel* path_;
    QLabel* unsaved_;
    QLabel* form_;
    QLabel* problems_;
};

} // namespace veltrane
