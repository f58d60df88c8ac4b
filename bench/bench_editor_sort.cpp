// A header click on the officer list: the 150 rows taken out, sorted and put back, by name (the
// byte comparison) and by an ability (the number comparison). Each click flips the direction, as
// in the program, so no click meets an already sorted list. Well under one 60 Hz frame.
#include <cstdint>
#include <random>

#include <QApplication>
#include <QByteArray>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/OfficerNames.h"
#include "gui/list/OfficerList.h"
#include "gui/list/OfficerListOrder.h"

namespace veltrane {
namespace {

// 150 rows as a load leaves them: a third named in double-byte text, a few in ASCII, the rest
// "新武将<slot>"; abilities at random.
void fillList(QTreeWidget& list)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> ability(0, 255);
    std::uniform_int_distribution<int> gbkByte(0xB0, 0xF7);
    OfficerFile file;
    list.setColumnCount(CharmColumn + 1);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        OfficerRecord rec = file.record(slot);
        for (const Field* f : {&leadership, &war, &intelligence, &politics, &charm}) {
            writeU8(rec, *f, static_cast<std::uint8_t>(ability(random)));
        }
        OfficerNames names;
        if (slot % 3 == 0) {
            for (int i = 0; i < 8; ++i) {
                names.listGbk.append(static_cast<char>(gbkByte(random)));
            }
        } else if (slot % 10 == 1) {
            names.listGbk = "Officer  " + QByteArray::number(slot);
        } else {
            names.listGbk = QByteArray("\xD0\xC2\xCE\xE4\xBD\xAB") + QByteArray::number(slot);
        }
        names.list = QString::fromLatin1(names.listGbk);
        auto* row = new QTreeWidgetItem;
        row->setText(NumberColumn, QString::number(officerOfSlot(slot)));
        setOfficerRow(row, file.record(slot), names);
        list.addTopLevelItem(row);
    }
    list.setCurrentItem(list.topLevelItem(40));
    list.show();
}

void BM_SortOfficerList(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    QTreeWidget list;
    fillList(list);
    int sortColumn = 0;
    bool sortAscending = false;
    for (auto _ : state) {
        sortOnHeaderClick(&list, column, sortColumn, sortAscending);
    }
    state.SetItemsProcessed(state.iterations() * kSlotCount);
}
BENCHMARK(BM_SortOfficerList)
    ->ArgName("column")
    ->Arg(NameColumn)
    ->Arg(CharmColumn)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace veltrane
