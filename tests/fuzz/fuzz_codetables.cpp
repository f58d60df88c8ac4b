// loadCodeTables with any table files. Input: a flags byte (a file missing, or a folder where
// the file should be), the main file's length, the main file, then the add-on file. Checks: the
// load fails exactly when a file is missing or short, and then with IoError; every entry of both
// tables is what the files put there (two spaces where nothing did, the add-on rows over the
// main file's, the reverse table the inversion keeping the highest game code, or all spaces
// after a failure); a text converted with the loaded tables follows the pairing rule.
#include <cstdint>
#include <vector>

#include <QDir>

#include "FuzzSupport.h"
#include "core/common/IoError.h"
#include "core/textconv/CodeTables.h"

using namespace veltrane;
using namespace veltrane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::size_t mainLength = in.u16();
    TableFileBytes main{(flags & 1) == 0, toByteArray(in.bytes(mainLength))};
    // The last 32 bytes, when there are more, are a text to convert afterwards.
    const std::size_t addonLength = in.left() > 32 ? in.left() - 32 : in.left();
    TableFileBytes addon{(flags & 2) == 0, toByteArray(in.bytes(addonLength))};
    const auto textBytes = in.rest();

    const QString folder = scratchFolder() + "/tables";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const auto place = [&](const TableFileBytes& file, const char* name, bool asFolder) {
        const QString path = folder + '/' + name;
        if (!file.present) {
            if (asFolder) {
                QDir().mkpath(path); // a folder where the file should be cannot be read
            }
            return;
        }
        writeBytes(path, file.bytes.constData(), std::size_t(file.bytes.size()));
    };
    place(main, kMainTableFile, flags & 4);
    place(addon, kAddonTableFile, flags & 8);

    CodeTables tables;
    bool failed = false;
    try {
        tables.loadCodeTables(folder);
    } catch (const IoError& e) {
        failed = true;
        FUZZ_CHECK(!e.text().isEmpty(), "the error carries a text for the error box");
    }
    const ModelTables model = modelTables(main, addon);
    FUZZ_CHECK(failed == !model.complete, "loading fails exactly for a missing or short file");
    FUZZ_CHECK(tables.complete() == model.complete, "complete() tells a whole load");
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        const auto code = std::uint16_t(c);
        if (c < 0x8000) {
            FUZZ_CHECK(tables.forward(code) == 0 && tables.reverse(code) == 0,
                       "codes below 0x8000 have no entry");
            continue;
        }
        FUZZ_CHECK(tables.forward(code) == model.forward[c], "forward entry as the files say");
        FUZZ_CHECK(tables.reverse(code) == model.reverse[c], "reverse entry is the inversion");
        FUZZ_CHECK(tables.canStore(code) == (model.reverse[c] >= 0x8000),
                   "a GBK code can be stored when some game code shows as it");
    }

    std::vector<std::uint8_t> text(textBytes.begin(), textBytes.end());
    text.push_back(0);
    std::vector<std::uint8_t> expected = text;
    std::size_t lonely = text.size();
    modelConvert(model.forward, expected, &lonely);
    tables.jisToGbk(reinterpret_cast<char*>(text.data()));
    if (lonely < text.size() && text[lonely] == 0x20) {
        expected[lonely] = 0x20;
    }
    FUZZ_CHECK(text == expected, "the loaded tables convert by the pairing rule");
    return 0;
}
