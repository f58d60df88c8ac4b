// Officers in and out besides the whole officer file: export to and import from JSON and CSV
// documents, copy and paste of officers as JSON text, and files dropped on the window. Every
// import and paste is one step; the documents themselves are the exchange library's.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/exchange/OfficerExchange.h"

class QEvent;
class QObject;
class QTreeWidget;
class QWidget;

namespace veltrane {

class CodeTables;
class Dialogs;
class HistoryCommands;
class OfficerDocument;
class OfficerRoster;
class ShownOfficer;
class StatusLine;

class ExchangeCommands
{
public:
    struct Folders
    {
        QString configFolder; // where the last export's folder is kept; empty: nowhere
        QString documentsFolder;
        QString homeFolder;
    };
    // Where a dropped file goes: an officer file is opened, a document imported, each through
    // the window's own command.
    struct Drops
    {
        std::function<void(const QString&)> open;
        std::function<void(const QString&)> import;
    };

    ExchangeCommands(OfficerDocument& document, Dialogs& dialogs, const CodeTables& tables,
                     const OfficerRoster& roster, QWidget* window, QTreeWidget* list,
                     StatusLine& status, HistoryCommands& history, ShownOfficer& shown,
                     Folders folders, Drops drops);

    // 导出武将…: the selected officers, the current one or all, as JSON or CSV.
    void exportToFile();
    // 导入武将…: the document the user picks.
    void importFromFile();
    // The import of the document at `path` (a drop, the command line's import), after the
    // question about unconfirmed typing; a message when no file is open.
    void importFile(const QString& path);
    void copy();
    void paste();
    // A drag of one officer file or document on any widget of `window`; true when taken.
    bool fileDropEvent(QObject* watched, QEvent* event);

private:
    void importPicked(const QString& path);
    void previewImport(const QByteArray& bytes, const QString& source,
                       std::optional<OfficerFormat> format, const QString& stepName);
    void pasteIntoSlots(const QByteArray& bytes, const std::vector<int>& targets);
    QString exportStartFolder() const;
    QString numbered(int slot) const;

    OfficerDocument& document_;
    Dialogs& dialogs_;
    const CodeTables& tables_;
    const OfficerRoster& roster_;
    QWidget* window_;
    QTreeWidget* list_;
    StatusLine& status_;
    HistoryCommands& history_;
    ShownOfficer& shown_;
    Folders folders_;
    Drops drops_;
    QString exchangeFolder_; // where the import dialog starts: the last import or export
};

} // namespace veltrane
