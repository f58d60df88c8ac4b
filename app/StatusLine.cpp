/*
 * Shows the open path, the count of unsaved officers and an unconfirmed-form warning as labels in
 * a status bar, plus passing notes. Each setter goes through one helper that ties a label's
 * visibility to its text, and the getters read the state back from the widgets.
 */
#include "app/StatusLine.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>

namespace veltrane {

namespace {

QLabel* addLabel(QStatusBar* bar, const char* name, bool permanent)
{
    auto* label = new QLabel(bar);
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

void say(QLabel* label, const QString& text)
{
    // Empty text hides the label, so a cleared state takes no room in the bar.
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

StatusLine::StatusLine(QStatusBar* bar)
    : bar_(bar), path_(addLabel(bar, "StatusPath", false)),
      unsaved_(addLabel(bar, "StatusUnsaved", true)), form_(addLabel(bar, "StatusForm", true))
{
    bar_->setObjectName(QStringLiteral("StatusBar1"));
    bar_->setSizeGripEnabled(false); // the window has a fixed size
}

void StatusLine::setPath(const QString& path)
{
    say(path_, QDir::toNativeSeparators(path));
    path_->setToolTip(path_->text());
}

void StatusLine::setUnsavedOfficers(int n)
{
    // With n = 3 the label counts 3 officers; zero or less empties and hides it.
    say(unsaved_, n > 0 ? QStringLiteral("已修改 %1 名武将，未保存").arg(n) : QString());
}

void StatusLine::setFormUnconfirmed(bool unconfirmed)
{
    say(form_, unconfirmed ? QStringLiteral("当前武将有未确认的修改") : QString());
}

void StatusLine::showNote(const QString& text, int milliseconds)
{
    // Qt covers the path label while a note shows, but not the two permanent labels; 0
    // milliseconds keeps the note until it is cleared or replaced.
    bar_->showMessage(text, milliseconds);
}

QString StatusLine::pathText() const
{
    return path_->text();
}

QString StatusLine::unsavedText() const
{
    // Visibility is asked relative to the bar, so the answer holds even before the window is
    // shown.
    return unsaved_->isVisibleTo(bar_) ? unsaved_->text() : QString();
}

QString StatusLine::formText() const
{
    return form_->isVisibleTo(bar_) ? form_->text() : QString();
}

QString StatusLine::noteText() const
{
    return bar_->currentMessage();
}

} // namespace veltrane
