// The names and the biography between the record's bytes and the form's text, with the tables
// the program ships: showing any field's bytes, and storing any typed text. Input: a name field
// (4 bytes), a biography field (500 bytes), then the typed text as a string of picks (ASCII,
// line breaks, characters the game's code holds, characters it does not, raw UTF-16 units).
// Checks: showing follows the walk (each run of pairs converted as a whole, other nonzero bytes
// as they are, zero bytes dropped, a lead byte without partner dropped, the two halves of the
// biography, CR LF, CR and LF each one line break) and the tables; storing gives exactly the
// field's size, refuses with StoreError only text that holds a character the game's code cannot
// take or a control character (a biography may hold line breaks), and what it stores shows again
// as the typed text, cut at a whole character; typed into the shown biography, the text keeps
// every stored line break in its form and order and stores each typed one as CR LF.
#include <cstdint>
#include <vector>

#include <QApplication>
#include <QString>

#include "FuzzSupport.h"
#include "FuzzText.h"
#include "core/officerfile/OfficerRecord.h"
#include "core/officerfile/OfficerText.h"
#include "core/officerfile/StoreError.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"

using namespace veltrane;
using namespace veltrane::fuzz;

namespace {

struct World
{
    CodeTables tables;
    ModelTables model;
    std::vector<QString> storable; // characters with a game code
};
World* world = nullptr;

QByteArray converted(const std::vector<std::uint16_t>& table, QByteArray run)
{
    std::vector<std::uint8_t> text(run.begin(), run.end());
    text.push_back(0);
    modelConvert(table, text);
    return QByteArray(reinterpret_cast<const char*>(text.data()), qsizetype(textLength(text)));
}

// The walk over a field as the form shows it.
QString modelShowBiography(std::span<const std::uint8_t> field)
{
    QByteArray shown;
    QByteArray pending;
    bool skip = false;
    const auto flush = [&] {
        if (!pending.isEmpty()) {
            shown += converted(world->model.forward, pending);
        }
        pending.clear();
    };
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (i == kBiographyHalf) {
            flush();
        }
        if (skip) {
            skip = false;
            continue;
        }
        const std::uint8_t b = field[i];
        if (inLeadSet(b)) {
            // A pair needs its partner inside the field and nonzero; half a character is dropped.
            if (i + 1 < field.size() && field[i + 1] != 0) {
                pending.append(char(b));
                pending.append(char(field[i + 1]));
            }
            skip = true;
            continue;
        }
        flush();
        if (b != 0) {
            shown.append(char(b));
        }
    }
    flush();
    return fromGbk(shown)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n');
}

// CR LF, a lone CR and a lone LF are one line break each, as the memo shows them.
QString oneFormOfBreak(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Control characters other than a biography's line breaks cannot be stored.
bool holdsControl(const QString& text, bool isName)
{
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control && (isName || (c != u'\n' && c != u'\r'))) {
            return true;
        }
    }
    return false;
}

QString modelShowName(std::span<const std::uint8_t> field)
{
    QByteArray bytes;
    for (std::uint8_t b : field) {
        if (b != 0) {
            bytes.append(char(b));
        }
    }
    // Pairs left to right; a lead byte at the very end has no partner and is not shown.
    qsizetype whole = 0;
    while (whole < bytes.size()) {
        const qsizetype width = inLeadSet(std::uint8_t(bytes[whole])) ? 2 : 1;
        if (whole + width > bytes.size()) {
            break;
        }
        whole += width;
    }
    return fromGbk(converted(world->model.forward, bytes.left(whole)));
}

void checkStore(const Typed& typed, bool isName)
{
    const qsizetype size = isName ? 4 : 500;
    QByteArray stored;
    bool refused = false;
    try {
        stored = isName ? storeName(typed.text, u"姓", size, world->tables)
                        : storeBiography(typed.text, u"列传", size, world->tables);
    } catch (const StoreError&) {
        refused = true;
    }
    const bool storable = typed.storable && !holdsControl(typed.text, isName);
    if (typed.known) {
        FUZZ_CHECK(refused == !storable,
                   "a text is refused exactly when it holds a character the game cannot store");
    }
    if (refused || !storable) {
        return;
    }
    FUZZ_CHECK(stored.size() == size, "storing fills exactly the field");

    QString text = typed.text;
    if (!isName) {
        // With no biography shown before, every break was typed.
        text = oneFormOfBreak(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    }
    const QByteArray cut = cutToWhole(toGbk(text).bytes, size);
    QByteArray expected = converted(world->model.reverse, cut);
    FUZZ_CHECK(expected.size() == cut.size(), "storable characters convert pair for pair");
    expected.resize(size, '\0');
    FUZZ_CHECK(stored == expected, "the typed text stored in the game's code, zero-padded");

    const auto field = std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(stored.constData()), std::size_t(size));
    QString shownAgain =
        isName ? showName(field, world->tables) : showBiography(field, world->tables);
    QString typedCut = fromGbk(cut);
    if (!isName) {
        typedCut.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    FUZZ_CHECK(shownAgain == typedCut, "what was stored shows as the typed text, cut whole");
    FUZZ_CHECK(typedCut.isEmpty() || typed.text.startsWith(typedCut) || !typed.known,
               "the stored text is a prefix of what was typed, no character silently changed");
}

// The typed text inserted into the biography shown from `field` at `where`.
void checkEditedBiography(std::span<const std::uint8_t> field, const Typed& typed,
                          std::size_t where)
{
    const ShownBiography shown = shownBiography(field, world->tables);
    FUZZ_CHECK(qsizetype(shown.breaks.size()) == shown.text.count(u'\n'),
               "every break shown has its stored form");
    QString edited = shown.text;
    edited.insert(qsizetype(where % std::size_t(shown.text.size() + 1)), typed.text);
    edited = oneFormOfBreak(edited);
    QByteArray stored;
    try {
        stored = storeBiography(edited, u"列传", 500, world->tables, shown);
    } catch (const StoreError&) {
        return; // what can be stored at all is checked above
    }
    FUZZ_CHECK(stored.size() == 500, "storing fills exactly the field");
    const auto again =
        shownBiography(std::span<const std::uint8_t>(
                           reinterpret_cast<const std::uint8_t*>(stored.constData()), 500),
                       world->tables);
    FUZZ_CHECK(edited.startsWith(again.text) || !typed.known,
               "the edited biography shows again as edited, or cut");
    // Each break takes one byte or two; when all of them as CR LF fit, nothing was cut.
    const qsizetype most = toGbk(edited).bytes.size() + edited.count(u'\n');
    if (most > 500 || again.text != edited) {
        FUZZ_CHECK(most > 500 || !typed.known, "an edit that fits is stored whole");
        return;
    }
    // The shown breaks in order, with the typed ones (all CR LF) somewhere between them.
    qsizetype matched = 0;
    for (const QString& b : again.breaks) {
        if (matched < shown.breaks.size() && b == shown.breaks[matched]) {
            ++matched;
        } else {
            FUZZ_CHECK(b == QStringLiteral("\r\n"), "a typed line break is stored as CR LF");
        }
    }
    FUZZ_CHECK(matched == shown.breaks.size(),
               "every stored line break outside the edit keeps its form and order");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    world = new World;
    const QString dir = QStringLiteral(VELTRANE_FUZZ_TABLES);
    world->tables.loadCodeTables(dir);
    world->model = modelTables({true, readBytes(dir + "/jis2gbk.tbl")},
                               {true, readBytes(dir + "/jis2gbk-addon.tbl")});
    world->storable = storableCharacters(world->tables);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    std::array<std::uint8_t, 4> name{};
    std::array<std::uint8_t, 500> bio{};
    const auto nameBytes = in.bytes(name.size());
    std::copy(nameBytes.begin(), nameBytes.end(), name.begin());
    const auto bioBytes = in.bytes(bio.size());
    std::copy(bioBytes.begin(), bioBytes.end(), bio.begin());

    FUZZ_CHECK(showName(name, world->tables) == modelShowName(name), "a name shows by the walk");
    FUZZ_CHECK(showBiography(bio, world->tables) == modelShowBiography(bio),
               "the biography shows by the walk in two halves");

    const Typed typed = typedText(in, world->storable);
    checkStore(typed, true);
    checkStore(typed, false);
    checkEditedBiography(bio, typed, std::size_t(name[1]) << 8 | name[2]);
    return 0;
}
