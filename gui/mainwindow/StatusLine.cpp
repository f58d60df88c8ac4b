/*
 * Fills a status bar with four labels, each hidden while it has nothing to say. The setters turn
 * plain values into label text and the getters read them back from the labels, which hold the
 * state themselves. Notes go through the bar's own temporary message instead.
 */
#include "gui/mainwindow/StatusLine.h"

#include <QDir>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>

namespace veltrane {

namespace {

// The open file's path, elided in the middle to the room the other labels leave: a path as long
// as the bar must never push the counts off its right edge. The whole path is the tooltip.
class PathLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    void setPath(const QString& path)
    {
        path_ = path;
        setToolTip(path);
        elide();
    }
    const QString& path() const { return path_; }

    // Zero width lets the layout squeeze the label below its text; QLabel's own hint could hold
    // the bar open.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override
    {
        // Measured on the whole path: by the elided text, a label once shortened would ask only
        // for its shortened width.
        return {fontMetrics().horizontalAdvance(path_), QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        setText(fontMetrics().elidedText(path_, Qt::ElideMiddle, contentsRect().width()));
    }

    QString path_;
};

QLabel* addLabel(QStatusBar* bar, QLabel* label, const char* name, bool permanent)
{
    label->setObjectName(QString::fromLatin1(name));
    if (permanent) {
        bar->addPermanentWidget(label);
    } else {
        // Stretches, so a long path takes the room the other two leave.
        bar->addWidget(label, 1);
    }
    label->hide(); // until it has something to say
    return label;
}

PathLabel* pathLabel(QLabel* label)
{
    // Valid only for path_, which the constructor makes as a PathLabel; the other labels are plain
    // QLabels.
    return static_cast<PathLabel*>(label);
}

void say(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

StatusLine::StatusLine(QStatusBar* bar)
    : bar_(bar), path_(addLabel(bar, new PathLabel(bar), "StatusPath", false)),
      unsaved_(addLabel(bar, new QLabel(bar), "StatusUnsaved", true)),
      form_(addLabel(bar, new QLabel(bar), "StatusForm", true)),
      problems_(addLabel(bar, new QLabel(bar), "StatusProblems", true))
{
    problems_->setTextFormat(Qt::RichText);
    problems_->setToolTip(QStringLiteral("打开“检查武将档”"));
    bar_->setObjectName(QStringLiteral("StatusBar1"));
    bar_->setSizeGripEnabled(false); // the window has a fixed size
}

void StatusLine::setPath(const QString& path)
{
    pathLabel(path_)->setPath(QDir::toNativeSeparators(path));
    path_->setVisible(!path.isEmpty());
}

void StatusLine::setUnsavedOfficers(int n)
{
    // Zero or less gives an empty text, so say() hides the label.
    say(unsaved_, n > 0 ? QStringLiteral("已修改 %1 名武将，未保存").arg(n) : QString());
}

void StatusLine::setFormUnconfirmed(bool unconfirmed)
{
    say(form_, unconfirmed ? QStringLiteral("当前武将有未确认的修改") : QString());
}

void StatusLine::setProblemCount(const QString& text)
{
    // Kept plain beside the link: the label's text is escaped HTML, and problemText() returns the
    // count as passed in.
    problems_->setProperty("count", text);
    say(problems_, text.isEmpty()
                       ? QString()
                       : QStringLiteral("<a href=\"check\">%1</a>").arg(text.toHtmlEscaped()));
}

void StatusLine::onProblemCountClicked(std::function<void()> open)
{
    // Connections add up: after a second call, one click runs both functions.
    QObject::connect(problems_, &QLabel::linkActivated, problems_,
                     [open = std::move(open)] { open(); });
}

void StatusLine::showNote(const QString& text, int milliseconds)
{
    // An empty text takes the current note away.
    bar_->showMessage(text, milliseconds);
}

QString StatusLine::pathText() const
{
    return pathLabel(path_)->path();
}

QString StatusLine::unsavedText() const
{
    // isVisibleTo ignores whether the window is on screen yet, so this also works before the first
    // show.
    return unsaved_->isVisibleTo(bar_) ? unsaved_->text() : QString();
}

QString StatusLine::formText() const
{
    return form_->isVisibleTo(bar_) ? form_->text() : QString();
}

QString StatusLine::problemText() const
{
    return problems_->isVisibleTo(bar_) ? problems_->property("count").toString() : QString();
}

QString StatusLine::noteText() const
{
    return bar_->currentMessage();
}

} // namespace veltrane
