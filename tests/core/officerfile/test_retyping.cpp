// Whether a name or a biography survives being shown and committed untouched, as decided on the
// bytes, against the long way through the text that the commit itself takes.
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/officerfile/OfficerText.h"
#include "core/textconv/CodeTables.h"

using namespace veltrane;

namespace {

bool sameBytes(std::span<const std::uint8_t> field, const QByteArray& stored)
{
    return stored.size() == qsizetype(field.size()) &&
           std::equal(field.begin(), field.end(), stored.begin(),
                      [](std::uint8_t x, char y) { return x == std::uint8_t(y); });
}

bool nameByText(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    try {
        return sameBytes(
            field, storeName(showName(field, tables), u"姓", qsizetype(field.size()), tables));
    } catch (const StoreError&) {
        return false;
    }
}

bool biographyByText(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    try {
        const ShownBiography shown = shownBiography(field, tables);
        return sameBytes(
            field, storeBiography(shown.text, u"列传", qsizetype(field.size()), tables, shown));
    } catch (const StoreError&) {
        return false;
    }
}

// Fields of text as a file holds it: pairs of the game's code (most of them characters the
// tables give back), ASCII, line breaks, now and then a control byte, a zero or a lone lead
// byte, then zeros to the end; and fields of random bytes.
std::vector<std::uint8_t> randomField(std::mt19937_64& random, std::size_t size)
{
    std::vector<std::uint8_t> field(size, 0);
    const auto pick = [&](int n) { return int(random() % std::uint64_t(n)); };
    if (pick(4) == 0) {
        for (std::uint8_t& b : field) {
            b = std::uint8_t(pick(3) == 0 ? 0 : pick(256));
        }
        return field;
    }
    const std::size_t length = std::size_t(pick(int(size) + 1));
    for (std::size_t i = 0; i < length; ++i) {
        const int kind = pick(40);
        if (kind < 30 && i + 1 < length) {
            const int lead = pick(3) == 0 ? 0xF0 + pick(3) : 0x88 + pick(23);
            field[i] = std::uint8_t(lead);
            field[++i] = std::uint8_t(0x40 + pick(0xBD));
        } else if (kind < 35) {
            field[i] = std::uint8_t(0x20 + pick(0x5F));
        } else if (kind < 37) {
            field[i] = pick(2) ? '\r' : '\n';
        } else {
            field[i] = std::uint8_t(pick(2) ? pick(0x20) : 0x80 + pick(0x80));
        }
    }
    return field;
}

} // namespace

TEST(Retyping, TheBytesDecideAsTheTextDoes)
{
    CodeTables shipped; // the tables the program ships, read from beside the test
    shipped.loadCodeTables();
    ASSERT_TRUE(shipped.complete());
    const CodeTables unloaded; // nothing can be stored with these
    std::mt19937_64 random(11);
    int kept[2] = {0, 0};
    for (const CodeTables* tables : {&std::as_const(shipped), &unloaded}) {
        for (int n = 0; n < 3000; ++n) {
            const bool isBiography = n % 2 == 1;
            const std::vector<std::uint8_t> field = randomField(random, isBiography ? 500 : 4);
            const bool byBytes =
                isBiography ? biographyKeepsBytes(field, *tables) : nameKeepsBytes(field, *tables);
            const bool byText =
                isBiography ? biographyByText(field, *tables) : nameByText(field, *tables);
            EXPECT_EQ(byBytes, byText)
                << (isBiography ? "biography " : "name ")
                << QByteArray(reinterpret_cast<const char*>(field.data()), qsizetype(field.size()))
                       .toHex()
                       .toStdString();
            ++kept[byText ? 1 : 0];
        }
    }
    // Both answers were given often, so both ways through were compared.
    EXPECT_GT(kept[0], 500);
    EXPECT_GT(kept[1], 500);
}
