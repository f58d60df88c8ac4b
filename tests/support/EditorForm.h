// The editor form with real widgets, for tests and benchmarks of showing and committing: every
// control of FormControls (not laid out), the choice lists, an officer list, small code tables
// whose every entry is known, and an officer file image that starts all zero.
#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "core/document/History.h"
#include "core/officerfile/OfficerFile.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/form/FormBindings.h"
#include "gui/form/FormControls.h"
#include "gui/form/OfficerEditor.h"
#include "gui/list/OfficerList.h"
#include "support/CodeTableFixtures.h"

namespace veltrane::test {

// Every control the bindings fill, by widget type: the form is made of what the editor binds.
inline constexpr auto kEditBoxes = boundControls<QLineEdit>();
inline constexpr auto kComboBoxes = boundControls<QComboBox>();
inline constexpr auto kCheckBoxes = boundControls<QCheckBox>();
static_assert(kEditBoxes.size() == 25 && kComboBoxes.size() == 39 && kCheckBoxes.size() == 5);

// The characters the fixture's tables know, on the game codes 0x889F, 0x88A0, ... in order.
// Every other game code shows as two spaces, and every other GBK character has no game code.
inline const QString kKnownCharacters = QStringLiteral("张飞关羽刘备曹操孙权赵云诸葛亮吕布貂蝉");
inline constexpr std::uint16_t kFirstKnownCode = 0x889F;
// A game code the tables leave blank: shown as two spaces.
inline constexpr std::uint16_t kBlankGameCode = 0x8940;

inline std::uint16_t gbkCodeOf(QChar c)
{
    const QByteArray b = toGbk(QString(c)).bytes;
    if (b.size() != 2) {
        throw std::logic_error("not a double-byte GBK character");
    }
    return std::uint16_t(std::uint8_t(b[0]) << 8 | std::uint8_t(b[1]));
}

// Text in the game's code: ASCII as it is, the known characters as their game codes.
inline QByteArray gameText(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        const qsizetype i = kKnownCharacters.indexOf(c);
        if (i < 0) {
            throw std::logic_error("character unknown to the fixture tables");
        }
        const auto code = std::uint16_t(kFirstKnownCode + i);
        out.append(char(code >> 8));
        out.append(char(code & 0xFF));
    }
    return out;
}

inline QByteArray bytesOfField(ConstOfficerRecord rec, const Field& f)
{
    const auto b = bytesOf(rec, f);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

inline void setField(OfficerRecord rec, const Field& f, const QByteArray& bytes)
{
    const auto target = bytesOf(rec, f);
    std::fill(target.begin(), target.end(), std::uint8_t{0});
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), qsizetype(target.size())),
                target.begin());
}

// Writes the fixture tables into `folder`.
inline void writeKnownTables(const QString& folder)
{
    TableFiles files;
    for (qsizetype i = 0; i < kKnownCharacters.size(); ++i) {
        files.main(std::uint16_t(kFirstKnownCode + i), gbkCodeOf(kKnownCharacters[i]));
    }
    files.writeTo(folder);
}

class EditorForm : public FormControls
{
public:
    EditorForm()
    {
        for (auto edit : kEditBoxes) {
            this->*edit = new QLineEdit(&window);
        }
        for (auto combo : kComboBoxes) {
            this->*combo = new QComboBox(&window);
        }
        for (auto check : kCheckBoxes) {
            this->*check = new QCheckBox(&window);
        }
        Memo1 = new QPlainTextEdit(&window);
        Image1 = new QLabel(&window);
        ListView1 = new QTreeWidget(&window);
        ListView1->setColumnCount(7);
        Button1 = new QPushButton(QStringLiteral("确认"), &window);
        Button2 = new QPushButton(QStringLiteral("取消"), &window);
        Button3 = new QPushButton(QStringLiteral("选择头像"), &window);
        fillChoiceBoxes(*this, roster);

        writeKnownTables(tableDir.path());
        tables.loadCodeTables(tableDir.path());
    }

    OfficerRecord rec(int slot) { return file.record(slot); }

    // As a load ends: the list rebuilt in slot order, the roster renamed, the first row shown.
    void load()
    {
        const auto names = fillOfficerList(ListView1, file, tables);
        roster.renameCustomOfficers(names);
        select(kFirstOfficerNumber);
    }
    QTreeWidgetItem* row(int officerNumber) const
    {
        const auto found =
            ListView1->findItems(QString::number(officerNumber), Qt::MatchExactly, NumberColumn);
        return found.isEmpty() ? nullptr : found.front();
    }
    // A click on the officer's row, which shows it.
    void select(int officerNumber)
    {
        ListView1->setCurrentItem(row(officerNumber));
        show();
    }
    // ListView1Click and "取消", as the window does them: the record of the selected row's
    // officer, found through the row's caption. Nothing happens when no row is selected.
    void show() { show(portraitStep()); }
    void show(const OfficerEditor::PortraitStep& step)
    {
        if (const std::optional<int> slot = selectedSlot(ListView1)) {
            editor.show(file.record(*slot), step);
        }
    }
    // "确认" as the window does it: the form committed into a step for the selected officer's
    // record, the step applied, then the row, the roster and the form follow, as they do the
    // document's recordsChanged. Throws StoreError (a RefusedControl, after pointAt) with
    // nothing changed.
    void commit()
    {
        const std::optional<int> slot = selectedSlot(ListView1);
        if (!slot) {
            return;
        }
        OfficerEditor::RecordBytes stored;
        try {
            stored = editor.commit(file, *slot, currentPortrait);
        } catch (const RefusedControl& refusal) {
            editor.pointAt(refusal);
            throw;
        }
        applyStep(file, makeStep(QStringLiteral("确认"), file, *slot, ConstOfficerRecord(stored)),
                  StepDirection::Forward);
        refreshOfficer(roster, rowOfSlot(ListView1, *slot), file.record(*slot), *slot, tables);
        show();
    }

    OfficerEditor::PortraitStep portraitStep()
    {
        return [this](int n) {
            currentPortrait = n;
            ++portraitsShown;
        };
    }

    // What every control shows, for comparing the form before and after.
    QStringList snapshot() const
    {
        QStringList s;
        for (auto edit : kEditBoxes) {
            s << (this->*edit)->text();
        }
        for (auto combo : kComboBoxes) {
            s << QString::number((this->*combo)->currentIndex()) << (this->*combo)->currentText();
        }
        for (auto check : kCheckBoxes) {
            s << ((this->*check)->isChecked() ? QStringLiteral("x") : QStringLiteral("-"));
        }
        s << Memo1->toPlainText() << QString::number(currentPortrait);
        return s;
    }

    QWidget window;
    OfficerRoster roster;
    QTemporaryDir tableDir;
    CodeTables tables;
    OfficerFile file;
    OfficerEditor editor{*this, tables, roster};
    int currentPortrait = -1;
    int portraitsShown = 0;
};

} // namespace veltrane::test
