// Loading MakeData.s11 of any size and content, listing it, and saving it back. The input is
// the file itself. Checks: the load fails with IoError exactly when the file is shorter than
// 113,640 bytes; otherwise the image is bytes 90..113,639, and the list has 150 rows numbered
// 850..999 whose names and abilities come from the records by the naming rule and the code
// tables; loading never changes the file; saving the image back leaves every byte of the file
// as it was, and saving a changed image changes only that byte. (That a failed load leaves the
// window's list and records alone is for the fault tests, which load through the main window.)
#include <cstdint>
#include <vector>

#include <QApplication>
#include <QTreeWidget>

#include "FuzzSupport.h"
#include "core/common/IoError.h"
#include "core/officerfile/OfficerFile.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "gui/list/OfficerList.h"

using namespace veltrane;
using namespace veltrane::fuzz;

namespace {

struct World
{
    CodeTables tables;
    ModelTables model;
    QTreeWidget* list = nullptr;
};
World* world = nullptr;

// The name as the list shows it, by the naming rule: each field up to its first zero byte,
// converted as one text and cut at the first zero the conversion gives.
QString listName(ConstOfficerRecord rec, int slot, bool withStyle)
{
    if (rec[0] == 0) {
        return QStringLiteral("新武将%1").arg(slot);
    }
    std::vector<std::uint8_t> text;
    const auto take = [&](std::size_t offset) {
        for (std::size_t i = offset; i < offset + 4 && rec[i] != 0; ++i) {
            text.push_back(rec[i]);
        }
    };
    take(0);
    take(5);
    if (withStyle) {
        text.push_back(' ');
        text.push_back(' ');
        take(10);
    }
    text.push_back(0);
    modelConvert(world->model.forward, text);
    return fromGbk(
        QByteArrayView(reinterpret_cast<const char*>(text.data()), qsizetype(textLength(text))));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    world = new World;
    world->tables.loadCodeTables(QStringLiteral(VELTRANE_FUZZ_TABLES));
    const QString dir = QStringLiteral(VELTRANE_FUZZ_TABLES);
    world->model = modelTables({true, readBytes(dir + "/jis2gbk.tbl")},
                               {true, readBytes(dir + "/jis2gbk-addon.tbl")});
    world->list = new QTreeWidget;
    world->list->setColumnCount(7);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = scratchFolder() + "/MakeData.s11";
    writeBytes(path, data, size);
    const QByteArray input = toByteArray({data, size});

    OfficerFile image;
    try {
        image = readOfficerFile(path);
    } catch (const IoError& e) {
        FUZZ_CHECK(size < kMinimumFileSize, "only a short file fails to load");
        FUZZ_CHECK(!e.text().isEmpty(), "the error has a text for the error box");
        FUZZ_CHECK(readBytes(path) == input, "a failed load leaves the file alone");
        return 0;
    }
    FUZZ_CHECK(size >= kMinimumFileSize, "a short file must not load");
    FUZZ_CHECK(std::equal(image.bytes().begin(), image.bytes().end(), data + kHeaderSize),
               "the image is bytes 90..113,639");
    FUZZ_CHECK(readBytes(path) == input, "loading leaves the file alone");

    QTreeWidget* list = world->list;
    const auto names = fillOfficerList(list, image, world->tables);
    FUZZ_CHECK(list->topLevelItemCount() == kSlotCount, "a load lists 150 rows");
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const QTreeWidgetItem* row = list->topLevelItem(slot - 1);
        const ConstOfficerRecord rec = std::as_const(image).record(slot);
        FUZZ_CHECK(row->text(NumberColumn) == QString::number(officerOfSlot(slot)),
                   "rows are in slot order, captioned with the officer number");
        FUZZ_CHECK(row->text(NameColumn) == listName(rec, slot, true), "the list name");
        FUZZ_CHECK(names[std::size_t(slot - 1)] == listName(rec, slot, false), "the display name");
        for (int a = 0; a < 5; ++a) {
            FUZZ_CHECK(row->text(LeadershipColumn + a) == QString::number(rec[113 + a]),
                       "the five abilities in decimal");
        }
    }

    writeOfficerFile(path, image);
    FUZZ_CHECK(readBytes(path) == input, "saving what was loaded changes no byte");

    // One byte of the image changed: the file changes in that byte alone.
    const std::size_t at = (size * 7919u) % kImageSize;
    image.bytes()[at] = std::uint8_t(image.bytes()[at] ^ 0x5A);
    writeOfficerFile(path, image);
    QByteArray expected = input;
    expected[qsizetype(kHeaderSize + at)] = char(expected[qsizetype(kHeaderSize + at)] ^ 0x5A);
    FUZZ_CHECK(readBytes(path) == expected, "a save writes the image and nothing else");
    return 0;
}
