// Showing an officer in the editor form and committing the form, against the floor of the
// widgets themselves: filling the same controls with fixed values, no record and no conversion.
// Each run alternates between two officers (two value sets), so no widget can skip an update
// because its value did not change. The portrait is drawn from a small archive, as the window
// does.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "gui/portraits/PortraitImage.h"
#include "support/EditorForm.h"
#include "tools/sample/SampleArchive.h"

namespace veltrane {
namespace {

using test::EditorForm;
using test::gameText;
using test::setField;

constexpr int kOfficers[] = {852, 853};

struct Bench
{
    Bench()
    {
        sample::ArchiveBuilder archive(5);
        for (int n = 0; n < 2; ++n) {
            archive.setPicture(n, archive.appendBlock(sample::drawSampleFace(n), 16),
                               sample::BlockForm::Primary);
        }
        archivePath = dir.filePath(QStringLiteral("San11Face00.fce"));
        archive.writeTo(archivePath);
        index = scanPortraitIndex(archivePath);

        // Two officers with every kind of value: names, a full biography, relations.
        for (int i = 0; i < 2; ++i) {
            OfficerRecord rec = form.rec(slotOfOfficer(kOfficers[i]));
            setField(rec, familyName, gameText(i ? QStringLiteral("诸葛") : QStringLiteral("张")));
            setField(rec, givenName, gameText(i ? QStringLiteral("亮") : QStringLiteral("飞")));
            setField(rec, styleName, gameText(i ? QStringLiteral("貂蝉") : QStringLiteral("孙权")));
            QString bio;
            while (bio.size() < 240) {
                bio += i ? QStringLiteral("刘备关羽\r\n") : QStringLiteral("曹操 Cao Cao ");
            }
            setField(rec, biography, gameText(bio));
            writeU16(rec, portrait, std::uint16_t(i));
            for (const Field& f : allFields) {
                if (f.kind == Kind::U8 && f.name != "commitMarker") {
                    writeU8(rec, f, std::uint8_t(i + 1));
                }
            }
            for (int e = 0; e < kRelationEntries; ++e) {
                writeU16(rec, relationEntry(likedOfficers, e), std::uint16_t(100 * e + i));
                writeU16(rec, relationEntry(dislikedOfficers, e), std::uint16_t(850 + e + i));
            }
            writeU16(rec, father, i ? 0xFFFF : 429);
        }
        form.load();
        form.window.show();
        QApplication::processEvents();
    }

    OfficerEditor::PortraitStep portraitStep()
    {
        return [this](int n) {
            form.currentPortrait = n;
            showPortrait(form.Image1, archivePath, index, n, placeholder);
        };
    }

    void select(int officer) { form.ListView1->setCurrentItem(form.row(officer)); }
    // "确认" as the window does it, the portrait drawn as the window draws it.
    void commit()
    {
        const int slot = *selectedSlot(form.ListView1);
        const OfficerEditor::RecordBytes stored =
            form.editor.commit(form.file, slot, form.currentPortrait);
        applyStep(form.file,
                  makeStep(QStringLiteral("确认"), form.file, slot, ConstOfficerRecord(stored)),
                  StepDirection::Forward);
        refreshOfficer(form.roster, rowOfSlot(form.ListView1, slot), form.file.record(slot), slot,
                       form.tables);
        form.show(portraitStep());
    }

    QTemporaryDir dir;
    QString archivePath;
    PortraitIndex index;
    QPixmap placeholder{kPortraitWidth, kPortraitHeight};
    EditorForm form;
};

void BM_ShowOfficer(benchmark::State& state)
{
    Bench b;
    int i = 0;
    for (auto _ : state) {
        b.select(kOfficers[i ^= 1]);
        b.form.show(b.portraitStep());
    }
}
BENCHMARK(BM_ShowOfficer)->Unit(benchmark::kMicrosecond);

// "确认" on a form as shown: every store, the refresh and the form shown again.
void BM_CommitUntouched(benchmark::State& state)
{
    Bench b;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.select(kOfficers[i ^= 1]);
        b.form.show(b.portraitStep());
        state.ResumeTiming();
        b.commit();
    }
}
BENCHMARK(BM_CommitUntouched)->Unit(benchmark::kMicrosecond);

// "确认" after the names and the biography were retyped, so every text is converted.
void BM_CommitEditedTexts(benchmark::State& state)
{
    Bench b;
    int i = 0;
    const QString bios[] = {QString(240, u'张'), QStringLiteral("Liu Bei\n").repeated(60)};
    for (auto _ : state) {
        state.PauseTiming();
        b.select(kOfficers[i ^= 1]);
        b.form.show(b.portraitStep());
        b.form.Edit15->setText(QStringLiteral("赵"));
        b.form.Edit16->setText(QStringLiteral("云"));
        b.form.Edit17->setText(QStringLiteral("孙权"));
        b.form.Memo1->setPlainText(bios[i]);
        state.ResumeTiming();
        b.commit();
    }
}
BENCHMARK(BM_CommitEditedTexts)->Unit(benchmark::kMicrosecond);

// The floor: the same controls set to fixed values, two sets in turn.
void BM_FillControlsWithFixedValues(benchmark::State& state)
{
    Bench b;
    const QString numbers[] = {QStringLiteral("1"), QStringLiteral("2")};
    const QString names[] = {QStringLiteral("张"), QStringLiteral("诸葛")};
    const QString bios[] = {QStringLiteral("曹操 Cao Cao ").repeated(20),
                            QStringLiteral("刘备关羽\n").repeated(40)};
    int i = 0;
    for (auto _ : state) {
        i ^= 1;
        for (auto edit : test::kEditBoxes) {
            (b.form.*edit)->setText(numbers[i]);
        }
        b.form.Edit15->setText(names[i]);
        for (auto combo : test::kComboBoxes) {
            (b.form.*combo)->setCurrentIndex(i + 1);
        }
        for (auto check : test::kCheckBoxes) {
            (b.form.*check)->setChecked(i != 0);
        }
        b.form.Memo1->setPlainText(bios[i]);
        showPortrait(b.form.Image1, b.archivePath, b.index, i, b.placeholder);
    }
}
BENCHMARK(BM_FillControlsWithFixedValues)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace veltrane
