// Whether a name or a biography survives being shown and committed untouched, as decided on the
// bytes, against the long way through the text that the commit itself takes.
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/officerfile/OfficerText.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"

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

// How a pair was once decided on the bytes, kept to hold the tables' bit for each pair to it:
// the pair shown through the forward table, the reverse table giving it back, and the GBK
// character it shows as, no control character, encoding to the same two bytes.
bool pairKeptAsBefore(std::uint16_t code, const CodeTables& tables)
{
    if (!tables.complete()) {
        return false;
    }
    const std::uint16_t g = tables.forward(code);
    if (!isLeadByte(std::uint8_t(g >> 8)) || (g & 0xFF) == 0 || tables.reverse(g) != code) {
        return false;
    }
    const QByteArray gbk{char(g >> 8), char(g & 0xFF)};
    for (qsizetype i = 0; i < gbk.size();) {
        const GbkStep step = gbkStepAt(gbk, i);
        const char16_t u = step.c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            return false;
        }
        const char16_t c = gbkCodeOf(step.c);
        const char16_t own = step.width == 1
                                 ? char16_t(std::uint8_t(gbk[i]))
                                 : char16_t(std::uint8_t(gbk[i]) << 8 | std::uint8_t(gbk[i + 1]));
        if (c == kNoGbkCode || c != own || (c < 0x100) != (step.width == 1)) {
            return false;
        }
        i += step.width;
    }
    return true;
}

} // namespace

// Every pair of lead and second byte (a zero second byte ends a text first), with the shipped
// tables and with none: the tables' bit, the old way on the bytes and, for a name of that one
// pair, the way through the text.
TEST(Retyping, EveryPairIsKeptAsTheOldWayAndTheTextSay)
{
    CodeTables shipped;
    shipped.loadCodeTables();
    ASSERT_TRUE(shipped.complete());
    const CodeTables unloaded;
    int kept = 0;
    for (const CodeTables* tables : {&std::as_const(shipped), &unloaded}) {
        for (unsigned code = 0; code <= 0xFFFF; ++code) {
            const auto lead = std::uint8_t(code >> 8);
            const auto second = std::uint8_t(code & 0xFF);
            if (!isLeadByte(lead) || second == 0) {
                continue;
            }
            const bool bit = tables->keepsPair(std::uint16_t(code));
            ASSERT_EQ(bit, pairKeptAsBefore(std::uint16_t(code), *tables)) << std::hex << code;
            const std::uint8_t name[] = {lead, second, 0, 0};
            ASSERT_EQ(nameKeepsBytes(name, *tables), nameByText(name, *tables)) << std::hex << code;
            // A pair the bit takes is one the text keeps.
            ASSERT_TRUE(!bit || nameByText(name, *tables)) << std::hex << code;
            kept += bit ? 1 : 0;
        }
    }
    // The shipped tables keep most of their entries' pairs, the unloaded none.
    EXPECT_GT(kept, 5000);
}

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
