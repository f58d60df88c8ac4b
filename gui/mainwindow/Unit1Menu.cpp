// The main window's menu as a table: one row per command, with its caption, shortcut, when it is
// enabled and handler. The menu is built from the rows, updateActions derives every command's
// state from them, and the shortcut handling reads them too.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUndoStack>

#include "gui/mainwindow/ExchangeCommands.h"
#include "gui/mainwindow/HistoryCommands.h"
#include "gui/mainwindow/Unit1.h"

namespace veltrane {

namespace {

struct Menu
{
    QMenu* TForm1::*menu;
    const char* name;
    const char* caption;
};

// Left to right on the menu bar; the commands placed on the bar itself follow them.
const Menu kMenus[] = {
    {&TForm1::F1, "F1", "文件(&F)"},
    {&TForm1::EditMenu, "EditMenu", "编辑(&E)"},
    {&TForm1::D1, "D1", "设置路径(&D)"},
    {&TForm1::ViewMenu, "ViewMenu", "查看(&V)"},
};

// When a command can be used. A failed load never closes the open file, so a command enabled
// by the first open stays so.
enum class EnabledWhen : std::uint8_t {
    Always,
    FileOpen,
    CanUndo, // a step to take back
    CanRedo, // a step taken back to do again
};

struct Command
{
    QAction* TForm1::*action;
    const char* name;
    QMenu* TForm1::*menu; // nullptr: on the menu bar itself
    const char* caption;  // nullptr: a separator
    const char* shortcut; // "" for none; alternatives separated by ";"
    EnabledWhen enabledWhen;
    void (TForm1::*handler)();
};

const Command kCommands[] = {
    {&TForm1::O1, "O1", &TForm1::F1, "打开新武将档(&O)", "Ctrl+O", EnabledWhen::Always,
     &TForm1::O1Click},
    {&TForm1::R1, "R1", &TForm1::F1, "重新载入(&R)", "Ctrl+R", EnabledWhen::FileOpen,
     &TForm1::R1Click},
    {&TForm1::S1, "S1", &TForm1::F1, "保存新武将档(&S)", "Ctrl+S", EnabledWhen::FileOpen,
     &TForm1::S1Click},
    {&TForm1::ChangesAction, "ChangesAction", &TForm1::F1, "查看改动…", "", EnabledWhen::FileOpen,
     &TForm1::ChangesActionClick},
    {&TForm1::RestoreAction, "RestoreAction", &TForm1::F1, "从备份恢复…", "", EnabledWhen::FileOpen,
     &TForm1::RestoreActionClick},
    {&TForm1::ExportAction, "ExportAction", &TForm1::F1, "导出武将…", "", EnabledWhen::FileOpen,
     &TForm1::ExportActionClick},
    {&TForm1::ImportAction, "ImportAction", &TForm1::F1, "导入武将…", "", EnabledWhen::FileOpen,
     &TForm1::ImportActionClick},
    {&TForm1::CheckAction, "CheckAction", &TForm1::F1, "检查武将档…", "", EnabledWhen::FileOpen,
     &TForm1::CheckActionClick},
    {&TForm1::N1, "N1", &TForm1::F1, nullptr, "", EnabledWhen::Always, nullptr},
    {&TForm1::x1, "x1", &TForm1::F1, "退出(&X)", "", EnabledWhen::Always, &TForm1::x1Click},
    {&TForm1::UndoAction, "UndoAction", &TForm1::EditMenu, "撤销(&U)", "Ctrl+Z",
     EnabledWhen::CanUndo, &TForm1::UndoActionClick},
    {&TForm1::RedoAction, "RedoAction", &TForm1::EditMenu, "重做(&R)", "Ctrl+Y;Ctrl+Shift+Z",
     EnabledWhen::CanRedo, &TForm1::RedoActionClick},
    {&TForm1::HistorySeparator, "HistorySeparator", &TForm1::EditMenu, nullptr, "",
     EnabledWhen::Always, nullptr},
    {&TForm1::HistoryAction, "HistoryAction", &TForm1::EditMenu, "历史记录…", "",
     EnabledWhen::Always, &TForm1::HistoryActionClick},
    // Ctrl+C and Ctrl+V act on officers only while the list has the focus (setUpOfficerExchange);
    // in an edit box they keep their meaning for text.
    {&TForm1::CopySeparator, "CopySeparator", &TForm1::EditMenu, nullptr, "", EnabledWhen::Always,
     nullptr},
    {&TForm1::CopyAction, "CopyAction", &TForm1::EditMenu, "复制武将", "Ctrl+C",
     EnabledWhen::FileOpen, &TForm1::CopyActionClick},
    {&TForm1::PasteAction, "PasteAction", &TForm1::EditMenu, "粘贴武将", "Ctrl+V",
     EnabledWhen::FileOpen, &TForm1::PasteActionClick},
    {&TForm1::SelectAllAction, "SelectAllAction", &TForm1::EditMenu, "选择所有显示的武将", "",
     EnabledWhen::FileOpen, &TForm1::SelectAllActionClick},
    // Also in the list's context menu (setUpMoves).
    {&TForm1::BatchAction, "BatchAction", &TForm1::EditMenu, "批量修改…", "", EnabledWhen::FileOpen,
     &TForm1::BatchActionClick},
    {&TForm1::MoveAction, "MoveAction", &TForm1::EditMenu, "移动到…", "", EnabledWhen::FileOpen,
     &TForm1::MoveActionClick},
    {&TForm1::SwapAction, "SwapAction", &TForm1::EditMenu, "交换…", "", EnabledWhen::FileOpen,
     &TForm1::SwapActionClick},
    {&TForm1::N11I1, "N11I1", &TForm1::D1, "选择三国志11的安装路径(&I)", "", EnabledWhen::Always,
     &TForm1::N11I1Click},
    {&TForm1::RelationsAction, "RelationsAction", &TForm1::ViewMenu, "关系图…", "",
     EnabledWhen::FileOpen, &TForm1::RelationsActionClick},
    {&TForm1::A1, "A1", nullptr, "关于(&A)", "Ctrl+A", EnabledWhen::Always, &TForm1::A1Click},
};

// Submenus inside a menu, each placed right after a command of that menu; their items are the
// program's to fill.
struct Submenu
{
    QMenu* TForm1::*menu;
    const char* name;
    QMenu* TForm1::*parent;
    const char* caption;
    QAction* TForm1::*after;
};

const Submenu kSubmenus[] = {
    {&TForm1::RecentMenu, "RecentMenu", &TForm1::F1, "最近打开", &TForm1::O1},
};

} // namespace

void TForm1::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const Menu& m : kMenus) {
        this->*m.menu = bar->addMenu(QString::fromUtf8(m.caption));
        (this->*m.menu)->setObjectName(QString::fromLatin1(m.name));
    }
    for (const Command& c : kCommands) {
        QAction* action = nullptr;
        if (!c.caption) {
            action = (this->*c.menu)->addSeparator();
        } else {
            const QString caption = QString::fromUtf8(c.caption);
            action = c.menu ? (this->*c.menu)->addAction(caption) : bar->addAction(caption);
            connect(action, &QAction::triggered, this, [this, h = c.handler] { (this->*h)(); });
        }
        this->*c.action = action;
        action->setObjectName(QString::fromLatin1(c.name));
        QList<QKeySequence> shortcuts;
        for (const QString& key : QString::fromLatin1(c.shortcut).split(QLatin1Char(';'))) {
            if (!key.isEmpty()) {
                shortcuts.append(QKeySequence(key));
            }
        }
        action->setShortcuts(shortcuts);
        // The shortcuts work wherever the focus is in the window, menu bar included.
        addAction(action);
    }

    // The items say which step they would undo or redo.
    const auto caption = [](const char* item, const QString& step) {
        const QString text = QString::fromUtf8(item);
        return step.isEmpty() ? text : text + QLatin1Char(' ') + step;
    };
    // Undo and redo also come from the history view, outside any handler; the stack says so
    // once its index has moved, which a step's own announcement comes before.
    const QUndoStack* stack = &history_->stack();
    connect(stack, &QUndoStack::canUndoChanged, this, [this] { updateActions(); });
    connect(stack, &QUndoStack::canRedoChanged, this, [this] { updateActions(); });
    connect(stack, &QUndoStack::undoTextChanged, this, [this, caption](const QString& step) {
        UndoAction->setText(caption("撤销(&U)", step));
    });
    connect(stack, &QUndoStack::redoTextChanged, this, [this, caption](const QString& step) {
        RedoAction->setText(caption("重做(&R)", step));
    });
    for (const Submenu& m : kSubmenus) {
        QMenu* parent = this->*m.parent;
        auto* submenu = new QMenu(QString::fromUtf8(m.caption), parent);
        submenu->setObjectName(QString::fromLatin1(m.name));
        const QList<QAction*> actions = parent->actions();
        const qsizetype after = actions.indexOf(this->*m.after);
        parent->insertMenu(after + 1 < actions.size() ? actions[after + 1] : nullptr, submenu);
        this->*m.menu = submenu;
    }
}

void TForm1::updateActions()
{
    if (!history_) {
        return; // the window is going: its stack announces its clearing
    }
    const auto holds = [this](EnabledWhen when) {
        switch (when) {
        case EnabledWhen::Always:
            return true;
        case EnabledWhen::FileOpen:
            return document_.isOpen();
        case EnabledWhen::CanUndo:
            return history_->stack().canUndo();
        case EnabledWhen::CanRedo:
            return history_->stack().canRedo();
        }
        return false;
    };
    for (const Command& c : kCommands) {
        QAction* action = this->*c.action;
        const bool enabled = holds(c.enabledWhen);
        if (action->isEnabled() != enabled) {
            action->setEnabled(enabled);
        }
    }
    // The form's one command button: a portrait is chosen for an officer of an open file.
    Button3->setEnabled(holds(EnabledWhen::FileOpen));
}

namespace {

// Whether the focused box would take the key back itself: its own typing comes first.
bool boxUndoesItself(QObject* focused, const QKeySequence& pressed, const QAction* undo,
                     const QAction* redo)
{
    const bool isUndo = undo->shortcuts().contains(pressed);
    const bool isRedo = redo->shortcuts().contains(pressed);
    if (!isUndo && !isRedo) {
        return false;
    }
    QLineEdit* line = qobject_cast<QLineEdit*>(focused);
    if (auto* combo = qobject_cast<QComboBox*>(focused)) {
        line = combo->lineEdit();
    }
    if (line) {
        return isUndo ? line->isUndoAvailable() : line->isRedoAvailable();
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(focused)) {
        return isUndo ? memo->document()->isUndoAvailable() : memo->document()->isRedoAvailable();
    }
    return false;
}

} // namespace

namespace {

// What the user does: keys, shortcuts, the mouse, touch, input methods and drops.
bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return event->isInputEvent();
    }
}

} // namespace

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Input before the first frame's turn of the event loop has ended finds the window whole.
    if (!startupFinished_ && isUserInput(event)) {
        finishStartup();
    }
    if (exchange_ && exchange_->fileDropEvent(watched, event)) {
        return true;
    }
    // The menu's Ctrl shortcuts take precedence over the edit boxes' own keys (Ctrl+A would
    // otherwise select the text of the focused box instead of opening the About window).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            if (boxUndoesItself(watched, pressed, UndoAction, RedoAction)) {
                return QMainWindow::eventFilter(watched, event);
            }
            for (const Command& c : kCommands) {
                const QAction* action = this->*c.action;
                if (*c.shortcut && action->isEnabled() && action->shortcuts().contains(pressed)) {
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace veltrane
