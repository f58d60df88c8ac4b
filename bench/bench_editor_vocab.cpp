// The choice boxes at start-up and at a load: filling all 39 boxes, renaming the 150 custom
// officers behind the sixteen roster boxes (a load's share of its 16 ms), and typing one
// character into a roster box and erasing it again.
#include <array>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "gui/form/ChoiceBoxes.h"

namespace veltrane {
namespace {

struct Boxes
{
    Boxes()
    {
        for (const ChoiceBox& choice : kChoiceBoxes) {
            controls.*choice.box = new QComboBox(&window);
        }
        for (QComboBox* FormControls::*box : kOfficerBoxes) {
            controls.*box = new QComboBox(&window);
        }
    }

    QWidget window;
    FormControls controls;
};

void BM_FillChoiceBoxes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto boxes = std::make_unique<Boxes>();
        OfficerRoster roster;
        state.ResumeTiming();

        fillChoiceBoxes(boxes->controls, roster);

        state.PauseTiming();
        boxes.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillChoiceBoxes)->Unit(benchmark::kMillisecond);

void BM_RenameCustomOfficers(benchmark::State& state)
{
    Boxes boxes;
    OfficerRoster roster;
    fillChoiceBoxes(boxes.controls, roster);
    // Boxes showing a custom officer rewrite their field on every load.
    for (std::size_t i = 0; i < std::size(kOfficerBoxes); ++i) {
        (boxes.controls.*kOfficerBoxes[i])->setCurrentIndex(officerOfSlot(1 + int(i)));
    }
    boxes.window.show();

    std::array<std::array<QString, kSlotCount>, 2> loads;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        loads[0][std::size_t(slot)] = QStringLiteral("张%1").arg(slot);
        loads[1][std::size_t(slot)] = QStringLiteral("赵%1").arg(slot);
    }
    std::size_t which = 0;
    for (auto _ : state) {
        roster.renameCustomOfficers(loads[which]);
        which ^= 1;
    }
}
BENCHMARK(BM_RenameCustomOfficers)->Unit(benchmark::kMicrosecond);

void BM_TypeAndEraseInRosterBox(benchmark::State& state)
{
    Boxes boxes;
    OfficerRoster roster;
    fillChoiceBoxes(boxes.controls, roster);
    QComboBox* box = boxes.controls.ComboBox24;
    for (auto _ : state) {
        // "新" begins no item before 850, so the search walks most of the roster.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("新"),
                            Qt::NoModifier);
        // The first Backspace takes the completed part, the second the typed character.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
    }
}
BENCHMARK(BM_TypeAndEraseInRosterBox)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace veltrane
