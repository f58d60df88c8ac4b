// jisToGbk and gbkToJis on any zero-terminated text with any tables. Input: a table recipe
// (a seed for entries over the whole table, then single entries set by the input), then the
// text buffer, which may hold zero bytes of its own. Checks, both directions: the result is what
// the conversion rule gives; the text never grows; nothing at or after the first terminator
// changes (the buffer ends in canaries that look like lead bytes).
#include <cstdint>
#include <random>
#include <vector>

#include "FuzzSupport.h"
#include "core/common/IoError.h"
#include "core/textconv/CodeTables.h"

using namespace veltrane;
using namespace veltrane::fuzz;

namespace {

// Entry values that make the conversion interesting: zeros, spaces, lead bytes in either half.
std::uint16_t pickValue(std::mt19937& random, std::uint8_t flavour)
{
    static constexpr std::uint16_t kSpecial[] = {0x0000, 0x2020, 0x4100, 0x0041, 0x41A1,
                                                 0xA141, 0x8181, 0x889F, 0xB0A1, 0xFEFE};
    switch (flavour % 4) {
    case 0:
        return kSpecial[random() % std::size(kSpecial)];
    case 1:
        return std::uint16_t(0x8100 + random() % 0x7E00); // a double-byte GBK-looking code
    default:
        return std::uint16_t(random());
    }
}

struct Loaded
{
    QByteArray recipe; // the input bytes that made these tables
    CodeTables tables;
    ModelTables model;
};

// Builds the two table files from the recipe at the front of the input, loads them and returns
// them with the model; the last tables are kept, since mutations often leave the recipe alone.
const Loaded& loadTables(Input& in, const std::uint8_t* data)
{
    static Loaded loaded;
    const std::uint8_t recipe = in.byte();
    std::mt19937 random(in.u32());

    TableFileBytes main{true, QByteArray(qsizetype(kMainFileSize), '\0')};
    TableFileBytes addon{true, QByteArray(qsizetype(kAddonFileSize), '\0')};
    // Low bits: how densely the seed fills the files (nothing, every 16th entry, all).
    const int density = recipe & 3;
    // Single entries named by the input: the game code's place in either file.
    const int singles = in.byte() % 32;
    struct Single
    {
        std::uint16_t where, value;
    };
    std::vector<Single> set;
    for (int i = 0; i < singles; ++i) {
        const std::uint16_t where = in.u16();
        set.push_back({where, in.u16()});
    }
    // Bit 2: the main file ends early, so the tables stay partly filled.
    const std::uint16_t cut = recipe & 4 ? in.u16() : 0;
    const QByteArray key(reinterpret_cast<const char*>(data), qsizetype(in.consumed()));
    if (key == loaded.recipe && !key.isEmpty()) {
        return loaded;
    }

    for (auto* file : {&main, &addon}) {
        for (qsizetype e = 0; e < file->bytes.size() / 2; ++e) {
            std::uint16_t v = 0x2020;
            if (density == 3 || (density != 0 && random() % 16 == 0)) {
                v = pickValue(random, std::uint8_t(random()));
            }
            file->bytes[2 * e] = char(v >> 8);
            file->bytes[2 * e + 1] = char(v & 0xFF);
        }
    }
    for (const Single& single : set) {
        TableFileBytes& file = single.where & 0x8000 ? addon : main;
        const qsizetype e = (single.where & 0x7FFF) % (file.bytes.size() / 2);
        file.bytes[2 * e] = char(single.value >> 8);
        file.bytes[2 * e + 1] = char(single.value & 0xFF);
    }
    if (recipe & 4) {
        main.bytes.truncate(cut % qsizetype(kMainFileSize));
    }

    const QString folder = scratchFolder();
    writeBytes(folder + "/jis2gbk.tbl", main.bytes.constData(), std::size_t(main.bytes.size()));
    writeBytes(folder + "/jis2gbk-addon.tbl", addon.bytes.constData(),
               std::size_t(addon.bytes.size()));
    loaded.recipe = key;
    try {
        loaded.tables.loadCodeTables(folder);
    } catch (const IoError&) {
    }
    loaded.model = modelTables(main, addon);
    FUZZ_CHECK(loaded.tables.complete() == loaded.model.complete,
               "complete() says whether both files were whole");
    return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const Loaded& loaded = loadTables(in, data);
    const CodeTables& tables = loaded.tables;
    const ModelTables& model = loaded.model;

    // The text, its terminator, then canaries that a conversion running on would take as pairs.
    const auto textBytes = in.rest();
    static constexpr std::uint8_t kCanaries[] = {0, 0x88, 0x9F, 0x81, 0x40, 0xFE, 0xFE, 0x00, 0x8A};
    std::vector<std::uint8_t> original(textBytes.begin(), textBytes.end());
    original.insert(original.end(), std::begin(kCanaries), std::end(kCanaries));
    const std::size_t length = textLength(original);

    for (const bool toGbk : {true, false}) {
        // Exactly the buffer's size on the heap, so any step past it is a sanitizer report.
        std::vector<std::uint8_t> buffer = original;
        if (toGbk) {
            tables.jisToGbk(reinterpret_cast<char*>(buffer.data()));
        } else {
            tables.gbkToJis(reinterpret_cast<char*>(buffer.data()));
        }
        std::vector<std::uint8_t> expected = original;
        std::size_t lonely = expected.size();
        modelConvert(toGbk ? model.forward : model.reverse, expected, &lonely);

        FUZZ_CHECK(buffer.size() == original.size(), "the buffer keeps its size");
        FUZZ_CHECK(textLength(buffer) <= length, "a conversion never lengthens the text");
        FUZZ_CHECK(std::equal(buffer.begin() + std::ptrdiff_t(length), buffer.end(),
                              original.begin() + std::ptrdiff_t(length)),
                   "bytes at and after the terminator stay untouched");
        if (lonely < expected.size() && buffer[lonely] == 0x20) {
            expected[lonely] = 0x20; // a lead byte without partner may become a space
        }
        FUZZ_CHECK(buffer == expected, "the conversion follows the pairing rule and the tables");
    }
    return 0;
}
