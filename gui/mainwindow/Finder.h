// The search field in the menu bar's corner that filters the officer list, and its Ctrl+F. The
// filter's words are read in core/officerfile/OfficerFilter.h; a filter it cannot read says why
// in the field's tooltip and in the status bar.
#pragma once

#include <functional>

class QAction;
class QLineEdit;
class QMainWindow;
class QTreeWidget;

namespace veltrane {

class OfficerDocument;
class StatusLine;

class Finder
{
public:
    // Builds the field on `window`'s menu bar and Ctrl+F on the window; a change of the text
    // calls `changed`, the window's handler.
    Finder(QMainWindow* window, QTreeWidget* list, const OfficerDocument& document,
           StatusLine& status, const std::function<void()>& changed);

    QLineEdit* edit() const { return edit_; }

    // The field's clear button, which shows only once there is text: added after the window's
    // first frame, as making its icon is most of what the field costs.
    void addClearButton();
    QAction* findAction() const { return find_; }

    // Shows the rows the field's filter keeps; a selection it hides passes to the first row
    // still shown, as a click would. A filter that cannot be read leaves the list as it was.
    void apply();

private:
    QTreeWidget* list_;
    const OfficerDocument& document_;
    StatusLine& status_;
    QLineEdit* edit_;
    QAction* find_;
};

} // namespace veltrane
