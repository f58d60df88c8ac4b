#include "core/document/HealthCheck.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <initializer_list>

#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/RosterNames.h"
#include "core/officerfile/ValueCheck.h"
#include "core/officerfile/Vocabularies.h"
#include "core/textconv/Utf8.h"

namespace veltrane {

// A parent this many years older than the child or more raises no warning.
constexpr int kYoungestParent = 12;

// An argument of a rule's text: an officer ("850 秦岚"), a field's label, a number or a text.
// Kept as what it is rather than as a text, so that each route writes it its own way.
struct TextArg
{
    enum class Kind : std::uint8_t { Officer, Label, Number, Text } kind;
    int number = 0;                      // the officer's or the number
    const FieldMeaning* field = nullptr; // the label's
    QStringView text;
};

struct CheckInput
{
    const OfficerFile& file;
    const RosterLookup& roster;
    // For each named slot, the first named slot before it with the same full name (family then
    // given name, each up to its first zero byte), 0 when there is none; index 0 is unused.
    std::array<int, kSlotCount + 1> firstOfName{};
    // How many named officers of other slots name the officer of each slot as spouse; index 0 is
    // unused.
    std::array<int, kSlotCount + 1> spouseClaims{};
    // Each slot's two sworn siblings, kNoOfficer for an unnamed slot, so that a scan over all
    // slots reads two numbers each; index 0 is unused.
    std::array<std::array<int, 2>, kSlotCount + 1> sworn{};
    // For each slot's two sworn siblings, how many slots before it name the same officer without
    // being named back: the order in which they take that officer's free places; index 0 is
    // unused.
    std::array<std::array<int, 2>, kSlotCount + 1> swornRank{};

    // The UTF-8 route's texts (Problem::utf8), null on the QString route.
    std::string* utf8 = nullptr;
    // On the UTF-8 route, each officer's "850 秦岚" and each label encoded once, kept in `pool`
    // at the offset and size given.
    mutable std::string pool{};
    mutable std::array<std::pair<std::uint32_t, std::uint32_t>, kNoOfficerItem> officers{};
    mutable std::bitset<kNoOfficerItem> officersMade{};
    mutable std::array<std::pair<std::uint32_t, std::uint32_t>, std::size(kFieldMeanings)> labels{};
    mutable std::bitset<std::size(kFieldMeanings)> labelsMade{};

    ConstOfficerRecord record(int number) const { return file.record(slotOfOfficer(number)); }
    static TextArg who(int number) { return {TextArg::Kind::Officer, number, nullptr, {}}; }
};

namespace {

constexpr const FieldMeaning* kSpouse = &meaningOf(spouse);
constexpr std::array kParents{&meaningOf(father), &meaningOf(mother)};
constexpr std::array kSworn{&meaningOf(swornSibling1), &meaningOf(swornSibling2)};
constexpr const FieldMeaning* kCompatible = &meaningOf(compatibleOfficer);

constexpr std::array<const FieldMeaning*, kRelationEntries> entriesOf(const Field& list)
{
    std::array<const FieldMeaning*, kRelationEntries> out{};
    for (int i = 0; i < kRelationEntries; ++i) {
        out[std::size_t(i)] = &meaningOf(relationEntry(list, i));
    }
    return out;
}
constexpr auto kLiked = entriesOf(likedOfficers);
constexpr auto kDisliked = entriesOf(dislikedOfficers);

// A reference that names an officer: 0 … 999. "None" is 0xFFFF or the roster's 1000; larger
// numbers are not officers at all, which is an error of its own.
bool refersToOfficer(int value)
{
    return value >= 0 && value < kNoOfficerItem;
}

bool isNone(int value)
{
    return value == kNoOfficer || value == kNoOfficerItem;
}

bool isNamedCustom(const OfficerFile& file, int number)
{
    return isCustomOfficer(number) && !isUnnamed(file.record(slotOfOfficer(number)));
}

// storedValue, here where the compiler can inline it: the rules read every reference of every
// officer, some of them several times.
int valueOf(ConstOfficerRecord rec, const FieldMeaning* m)
{
    return m->field.size == 2 ? readU16(rec, m->field) : readU8(rec, m->field);
}

std::uint64_t fullNameKey(ConstOfficerRecord rec)
{
    std::uint64_t key = 0;
    int shift = 0;
    for (const Field* f : {&familyName, &givenName}) {
        for (std::uint8_t b : bytesOf(rec, *f)) {
            if (b == 0) {
                break;
            }
            key |= std::uint64_t(b) << shift;
            shift += 8;
        }
    }
    return key;
}

TextArg label(const FieldMeaning* m)
{
    return {TextArg::Kind::Label, 0, m, {}};
}

TextArg number(int n)
{
    return {TextArg::Kind::Number, n, nullptr, {}};
}

TextArg text(QStringView t)
{
    return {TextArg::Kind::Text, 0, nullptr, t};
}

// A rule's text cut at its placeholders %1 … %9 (never followed by a digit): each piece a
// literal run, then the placeholder after it (arg -1 after the last run). Cut once per rule: a
// check of many files writes tens of thousands of these texts.
struct TextPiece
{
    QStringView literal;
    int arg;                 // 0-based; -1 for none
    QStringView placeholder; // "%n", kept where the call gives fewer arguments
};
struct RuleText
{
    std::array<TextPiece, 12> pieces;
    std::size_t count = 0;
};

RuleText cutText(QStringView text)
{
    RuleText out;
    qsizetype from = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const int n = text[i + 1].unicode() - u'0';
        if (text[i] != u'%' || n < 1 || n > 9) {
            continue;
        }
        out.pieces[out.count++] = {text.sliced(from, i - from), n - 1, text.sliced(i, 2)};
        from = i + 2;
        ++i;
    }
    out.pieces[out.count++] = {text.sliced(from), -1, {}};
    return out;
}

const RuleText& ruleText(const HealthRule& rule);

// The same pieces in UTF-8, for the UTF-8 route.
struct Utf8Piece
{
    std::string_view literal;
    int arg;
    std::string_view placeholder;
};
struct Utf8RuleText
{
    std::string bytes; // the pieces point into it
    std::array<Utf8Piece, 12> pieces;
    std::size_t count = 0;
};

const Utf8RuleText& utf8RuleText(const HealthRule& rule);

// The rule's text with its placeholders replaced by `args`, in one allocation: what
// QString::arg(args...) gives for these texts.
QString filled(const HealthRule& rule, std::initializer_list<QStringView> args)
{
    const RuleText& text = ruleText(rule);
    const auto argOf = [&](const TextPiece& p) {
        return p.arg < 0                  ? QStringView()
               : p.arg < int(args.size()) ? args.begin()[p.arg]
                                          : p.placeholder;
    };
    qsizetype size = 0;
    for (std::size_t i = 0; i < text.count; ++i) {
        size += text.pieces[i].literal.size() + argOf(text.pieces[i]).size();
    }
    QString out(size, Qt::Uninitialized);
    QChar* to = out.data();
    for (std::size_t i = 0; i < text.count; ++i) {
        const QStringView literal = text.pieces[i].literal;
        const QStringView arg = argOf(text.pieces[i]);
        to = std::copy_n(literal.data(), literal.size(), to);
        to = std::copy_n(arg.data(), arg.size(), to);
    }
    return out;
}

QString argText(const CheckInput& in, const TextArg& a)
{
    switch (a.kind) {
    case TextArg::Kind::Officer:
        return in.roster.numbered(a.number);
    case TextArg::Kind::Label:
        return QString::fromRawData(a.field->label.data(), a.field->label.size());
    case TextArg::Kind::Number:
        return QString::number(a.number);
    case TextArg::Kind::Text:
        break;
    }
    // Views of the program's own constant texts: no copy.
    return QString::fromRawData(a.text.data(), a.text.size());
}

// Appends the argument in UTF-8; an officer's and a label's bytes come from the pool.
void appendArg(const CheckInput& in, std::string& to, const TextArg& a)
{
    const auto pooled = [&](auto& made, auto& at, std::size_t i, const auto& make) {
        if (!made[i]) {
            const std::size_t start = in.pool.size();
            appendUtf8(in.pool, make());
            at[i] = {std::uint32_t(start), std::uint32_t(in.pool.size() - start)};
            made[i] = true;
        }
        to.append(in.pool, at[i].first, at[i].second);
    };
    switch (a.kind) {
    case TextArg::Kind::Officer:
        if (a.number >= 0 && a.number < kNoOfficerItem) {
            pooled(in.officersMade, in.officers, std::size_t(a.number),
                   [&] { return in.roster.numbered(a.number); });
        } else {
            appendUtf8(to, in.roster.numbered(a.number));
        }
        return;
    case TextArg::Kind::Label:
        pooled(in.labelsMade, in.labels, std::size_t(a.field - std::begin(kFieldMeanings)),
               [&] { return a.field->label; });
        return;
    case TextArg::Kind::Number: {
        char digits[16];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), a.number).ptr;
        to.append(digits, std::size_t(end - digits));
        return;
    }
    case TextArg::Kind::Text:
        appendUtf8(to, a.text);
        return;
    }
}

// filled() in UTF-8, at the end of `to`: the UTF-8 of the pieces one after the other is the
// UTF-8 of the whole text, since no piece starts with half of a surrogate pair.
void appendFilled(const CheckInput& in, std::string& to, const HealthRule& rule,
                  std::initializer_list<TextArg> args)
{
    const Utf8RuleText& text = utf8RuleText(rule);
    for (std::size_t i = 0; i < text.count; ++i) {
        const Utf8Piece& p = text.pieces[i];
        to += p.literal;
        if (p.arg < 0) {
            continue;
        }
        if (p.arg < int(args.size())) {
            appendArg(in, to, args.begin()[p.arg]);
        } else {
            to += p.placeholder;
        }
    }
}

template <class... Args>
void add(const CheckInput& in, std::vector<Problem>& out, const HealthRule& rule, int slot,
         const FieldMeaning* m, std::optional<FieldFix> fix, const Args&... args)
{
    if (in.utf8 == nullptr) {
        out.push_back({rule.id, rule.severity, slot, m,
                       filled(rule, {QStringView(argText(in, args))...}), std::move(fix)});
        return;
    }
    const std::size_t start = in.utf8->size();
    appendFilled(in, *in.utf8, rule, {args...});
    out.push_back({rule.id,
                   rule.severity,
                   slot,
                   m,
                   QString(),
                   std::move(fix),
                   {std::uint32_t(start), std::uint32_t(in.utf8->size() - start)}});
}

std::optional<FieldFix> clearing(int slot, const FieldMeaning* m)
{
    return FieldFix{slot, m, kNoOfficer};
}

void emptySlot(const CheckInput& in, const HealthRule& rule, int slot, std::vector<Problem>& out)
{
    const ConstOfficerRecord rec = in.file.record(slot);
    for (const FieldMeaning* m : kOfficerMeanings) {
        const int v = valueOf(rec, m);
        if (isCustomOfficer(v) && isUnnamed(in.record(v))) {
            // The slot may be filled later, so the reference is left to the player.
            add(in, out, rule, slot, m, std::nullopt, in.who(officerOfSlot(slot)), label(m),
                number(v));
        }
    }
}

void self(const CheckInput& in, const HealthRule& rule, int slot, std::vector<Problem>& out)
{
    const ConstOfficerRecord rec = in.file.record(slot);
    const int me = officerOfSlot(slot);
    for (const FieldMeaning* m : kOfficerMeanings) {
        if (valueOf(rec, m) == me) {
            // No officer is his own relation: clearing the reference is the only repair.
            add(in, out, rule, slot, m, clearing(slot, m), in.who(me), label(m));
        }
    }
}

void spouseOneSided(const CheckInput& in, const HealthRule& rule, int slot,
                    std::vector<Problem>& out)
{
    const int me = officerOfSlot(slot);
    const int other = valueOf(in.file.record(slot), kSpouse);
    if (other == me || !isNamedCustom(in.file, other)) {
        return;
    }
    const int theirs = valueOf(in.record(other), kSpouse);
    if (theirs == me) {
        return;
    }
    // Marrying the other back is the repair only when the other has no spouse and nobody else
    // claims the other as spouse.
    std::optional<FieldFix> fix;
    if (isNone(theirs)) {
        if (in.spouseClaims[std::size_t(slotOfOfficer(other))] == 1) {
            fix = FieldFix{slotOfOfficer(other), kSpouse, me};
        }
    }
    add(in, out, rule, slot, kSpouse, fix, in.who(me), label(kSpouse), in.who(other));
}

bool namesSworn(ConstOfficerRecord rec, int number)
{
    return valueOf(rec, kSworn[0]) == number || valueOf(rec, kSworn[1]) == number;
}

void swornOneSided(const CheckInput& in, const HealthRule& rule, int slot,
                   std::vector<Problem>& out)
{
    const ConstOfficerRecord rec = in.file.record(slot);
    const int me = officerOfSlot(slot);
    for (std::size_t i = 0; i < kSworn.size(); ++i) {
        const int other = valueOf(rec, kSworn[i]);
        if (other == me || !isNamedCustom(in.file, other) ||
            (i == 1 && other == valueOf(rec, kSworn[0]))) {
            continue;
        }
        const ConstOfficerRecord theirs = in.record(other);
        if (namesSworn(theirs, me)) {
            continue;
        }
        // The officers who name `other` without being named back take the other's free places
        // in slot order; one without a free place left gets no fix.
        int rank = in.swornRank[std::size_t(slot)][i];
        std::optional<FieldFix> fix;
        for (const FieldMeaning* place : kSworn) {
            if (isNone(valueOf(theirs, place)) && rank-- == 0) {
                fix = FieldFix{slotOfOfficer(other), place, me};
            }
        }
        add(in, out, rule, slot, kSworn[i], fix, in.who(me), label(kSworn[i]), in.who(other));
    }
}

// The later of two entries of a list that name the same officer. A reference to the officer
// itself is the self rule's: its fix already clears every such entry.
template <std::size_t N>
void twice(const CheckInput& in, const HealthRule& rule, int slot, std::vector<Problem>& out,
           const std::array<const FieldMeaning*, N>& entries)
{
    const ConstOfficerRecord rec = in.file.record(slot);
    const int me = officerOfSlot(slot);
    for (std::size_t i = 1; i < N; ++i) {
        const int v = valueOf(rec, entries[i]);
        if (!refersToOfficer(v) || v == me) {
            continue;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (valueOf(rec, entries[j]) == v) {
                add(in, out, rule, slot, entries[i], clearing(slot, entries[i]), in.who(me),
                    label(entries[i]), in.who(v), label(entries[j]));
                break;
            }
        }
    }
}

void swornTwice(const CheckInput& in, const HealthRule& rule, int slot, std::vector<Problem>& out)
{
    twice(in, rule, slot, out, kSworn);
}

void likedTwice(const CheckInput& in, const HealthRule& rule, int slot, std::vector<Problem>& out)
{
    twice(in, rule, slot, out, kLiked);
}

void dislikedTwice(const CheckInput& in, const HealthRule& rule, int slot,
                   std::vector<Problem>& out)
{
    twice(in, rule, slot, out, kDisliked);
}

void likedAndDisliked(const CheckInput& in, const HealthRule& rule, int slot,
                      std::vector<Problem>& out)
{
    const ConstOfficerRecord rec = in.file.record(slot);
    const int me = officerOfSlot(slot);
    for (std::size_t i = 0; i < kDisliked.size(); ++i) {
        const int v = valueOf(rec, kDisliked[i]);
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) {
            seen = seen || valueOf(rec, kDisliked[j]) == v;
        }
        if (!refersToOfficer(v) || v == me || seen) {
            continue;
        }
        for (const FieldMeaning* liked : kLiked) {
            if (valueOf(rec, liked) == v) {
                // Which of the two the player meant is theirs to say.
                add(in, out, rule, slot, kDisliked[i], std::nullopt, in.who(me), in.who(v),
                    label(liked), label(kDisliked[i]));
                break;
            }
        }
    }
}

void compatibleDiffers(const CheckInput& in, const HealthRule& rule, int slot,
                       std::vector<Problem>& out)
{
    const ConstOfficerRecord rec = in.file.record(slot);
    const int me = officerOfSlot(slot);
    const int other = valueOf(rec, kCompatible);
    if (other == me || !isNamedCustom(in.file, other)) {
        return;
    }
    const int mine = readU8(rec, compatibility);
    const int theirs = readU8(in.record(other), compatibility);
    if (mine != theirs) {
        add(in, out, rule, slot, kCompatible, std::nullopt, in.who(me), label(kCompatible),
            in.who(other), number(theirs), number(mine));
    }
}

// Calls `found(parentField, parentNumber, parentRecord)` for each parent that is a named custom
// officer other than the child; the game's own officers' years are not in the file.
template <class Found>
void eachKnownParent(const CheckInput& in, int slot, Found found)
{
    const ConstOfficerRecord rec = in.file.record(slot);
    for (const FieldMeaning* m : kParents) {
        const int parent = valueOf(rec, m);
        if (parent != officerOfSlot(slot) && isNamedCustom(in.file, parent)) {
            found(m, parent, in.record(parent));
        }
    }
}

void parentBornAfter(const CheckInput& in, const HealthRule& rule, int slot,
                     std::vector<Problem>& out)
{
    const int born = readU16(in.file.record(slot), birthYear);
    eachKnownParent(in, slot, [&](const FieldMeaning* m, int parent, ConstOfficerRecord p) {
        const int parentBorn = readU16(p, birthYear);
        if (parentBorn > born) {
            add(in, out, rule, slot, m, std::nullopt, in.who(officerOfSlot(slot)), label(m),
                in.who(parent), number(parentBorn), number(born));
        }
    });
}

void parentTooYoung(const CheckInput& in, const HealthRule& rule, int slot,
                    std::vector<Problem>& out)
{
    const int born = readU16(in.file.record(slot), birthYear);
    eachKnownParent(in, slot, [&](const FieldMeaning* m, int parent, ConstOfficerRecord p) {
        const int parentBorn = readU16(p, birthYear);
        if (parentBorn <= born && born - parentBorn < kYoungestParent) {
            add(in, out, rule, slot, m, std::nullopt, in.who(officerOfSlot(slot)), label(m),
                in.who(parent), number(parentBorn), number(born - parentBorn),
                number(kYoungestParent));
        }
    });
}

void parentSex(const CheckInput& in, const HealthRule& rule, int slot, std::vector<Problem>& out)
{
    eachKnownParent(in, slot, [&](const FieldMeaning* m, int parent, ConstOfficerRecord p) {
        const int expected = m == kParents[0] ? 0 : 1; // kSexes: 男, 女
        const int sexOf = readU8(p, sex);
        if (sexOf != expected && sexOf < int(std::size(kSexes))) {
            add(in, out, rule, slot, m, std::nullopt, in.who(officerOfSlot(slot)), label(m),
                in.who(parent), text(kSexes[sexOf]));
        }
    });
}

template <const Field& Earlier, const Field& Later>
void yearsInOrder(const CheckInput& in, const HealthRule& rule, int slot, std::vector<Problem>& out)
{
    const ConstOfficerRecord rec = in.file.record(slot);
    const int early = readU16(rec, Earlier);
    const int late = readU16(rec, Later);
    // A death before the birth is told once, by its own row, even when it is before the debut too.
    const bool toldAlready =
        &Earlier == &debutYear && &Later == &deathYear && late < readU16(rec, birthYear);
    if (late < early && !toldAlready) {
        add(in, out, rule, slot, &meaningOf(Later), std::nullopt, in.who(officerOfSlot(slot)),
            number(late), number(early));
    }
}

void sameName(const CheckInput& in, const HealthRule& rule, int slot, std::vector<Problem>& out)
{
    if (const int first = in.firstOfName[std::size_t(slot)]; first != 0) {
        add(in, out, rule, slot, &meaningOf(familyName), std::nullopt, in.who(officerOfSlot(slot)),
            in.who(officerOfSlot(first)));
    }
}

// CheckInput::firstOfName: the named slots sorted by name, each group's first slot the one the
// others share their name with. Comparing each officer with every slot before it was the largest
// of the rules' costs in a file of many like-named officers.
void findFirstsOfName(CheckInput& in)
{
    std::array<std::pair<std::uint64_t, int>, kSlotCount> named;
    std::size_t count = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = in.file.record(slot);
        if (!isUnnamed(rec)) {
            named[count++] = {fullNameKey(rec), slot};
        }
    }
    std::sort(named.begin(), named.begin() + std::ptrdiff_t(count));
    for (std::size_t i = 1; i < count; ++i) {
        if (named[i].first == named[i - 1].first) {
            const int prior = in.firstOfName[std::size_t(named[i - 1].second)];
            in.firstOfName[std::size_t(named[i].second)] = prior != 0 ? prior : named[i - 1].second;
        }
    }
}

// CheckInput::swornRank, in one pass over the slots: counting, for each officer, the slots before
// that name it was done again for every one-sided claim, quadratic in a file of many.
void findSwornRanks(CheckInput& in)
{
    std::array<int, kSlotCount + 1> claims{}; // by the named officer's slot
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const auto& names = in.sworn[std::size_t(slot)];
        const int me = officerOfSlot(slot);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const int other = names[i];
            if (!isNamedCustom(in.file, other)) {
                continue;
            }
            int& count = claims[std::size_t(slotOfOfficer(other))];
            in.swornRank[std::size_t(slot)][i] = count;
            // A slot that names the officer twice claims one place.
            if (other != me && (i == 0 || other != names[0]) && !namesSworn(in.record(other), me)) {
                ++count;
            }
        }
    }
}

// clang-format off
constexpr HealthRule kRules[] = {
    // %2 the field, %3 the slot's number
    // An error: the import refuses such a reference too.
    {"empty-slot",          Severity::Error,   u"%1：“%2”指向空的武将位置 %3",                         false, emptySlot},
    // %2 the field
    {"self",                Severity::Warning, u"%1：“%2”指向自己",                                    true,  self},
    // %2 the field, %3 the spouse
    {"spouse-one-sided",    Severity::Warning, u"%1：“%2”是 %3，但 %3 的配偶不是 %1",                  true,  spouseOneSided},
    // %2 the field, %3 the sworn sibling
    {"sworn-one-sided",     Severity::Warning, u"%1：“%2”是 %3，但 %3 的义兄弟中没有 %1",              true,  swornOneSided},
    // %2 the later field, %3 the officer, %4 the earlier field
    {"sworn-twice",         Severity::Warning, u"%1：“%2”是 %3，与“%4”重复",                           true,  swornTwice},
    {"liked-twice",         Severity::Warning, u"%1：“%2”是 %3，与“%4”重复",                           true,  likedTwice},
    {"disliked-twice",      Severity::Warning, u"%1：“%2”是 %3，与“%4”重复",                           true,  dislikedTwice},
    // %2 the officer, %3 the liked field, %4 the disliked field
    {"liked-and-disliked",  Severity::Warning, u"%1：%2 既是“%3”又是“%4”",                             false, likedAndDisliked},
    // %2 the field, %3 the other, %4 the other's 相性, %5 the officer's
    {"compatible-differs",  Severity::Warning, u"%1：“%2”%3 的相性是 %4，本人的相性是 %5",             false, compatibleDiffers},
    // %2 the field, %3 the parent, %4 the parent's birth year, %5 the officer's
    {"parent-born-after",   Severity::Warning, u"%1：“%2”%3 生于 %4 年，晚于本人（%5 年）",            false, parentBornAfter},
    // %2 the field, %3 the parent, %4 the parent's birth year, %5 the years between, %6 the
    // fewest years that raise no warning
    {"parent-too-young",    Severity::Warning, u"%1：“%2”%3 生于 %4 年，只比本人早 %5 年（不足 %6 年）", false, parentTooYoung},
    // %2 the field, %3 the parent, %4 the parent's sex
    {"parent-sex",          Severity::Warning, u"%1：“%2”%3 的性别是%4",                               false, parentSex},
    // %2 the later year, %3 the earlier one
    {"debut-before-birth",  Severity::Warning, u"%1：登场年 %2 早于出生年 %3",                         false, yearsInOrder<birthYear, debutYear>},
    {"death-before-birth",  Severity::Warning, u"%1：死亡年 %2 早于出生年 %3",                         false, yearsInOrder<birthYear, deathYear>},
    {"death-before-debut",  Severity::Warning, u"%1：死亡年 %2 早于登场年 %3",                         false, yearsInOrder<debutYear, deathYear>},
    // %2 the first officer of that name
    {"same-name",           Severity::Warning, u"%1：与 %2 同名",                                      false, sameName},
};
// clang-format on

const RuleText& ruleText(const HealthRule& rule)
{
    static const auto texts = [] {
        std::array<RuleText, std::size(kRules)> out;
        for (std::size_t i = 0; i < std::size(kRules); ++i) {
            out[i] = cutText(kRules[i].text);
        }
        return out;
    }();
    return texts[std::size_t(&rule - kRules)];
}

const Utf8RuleText& utf8RuleText(const HealthRule& rule)
{
    static const auto texts = [] {
        std::array<Utf8RuleText, std::size(kRules)> out;
        for (std::size_t i = 0; i < std::size(kRules); ++i) {
            Utf8RuleText& t = out[i];
            const RuleText& cut = ruleText(kRules[i]);
            // Every piece's bytes first, so that the views below do not move.
            std::array<std::pair<std::size_t, std::size_t>, 12> literals{};
            std::array<std::pair<std::size_t, std::size_t>, 12> placeholders{};
            for (std::size_t k = 0; k < cut.count; ++k) {
                literals[k].first = t.bytes.size();
                appendUtf8(t.bytes, cut.pieces[k].literal);
                literals[k].second = t.bytes.size() - literals[k].first;
                placeholders[k].first = t.bytes.size();
                appendUtf8(t.bytes, cut.pieces[k].placeholder);
                placeholders[k].second = t.bytes.size() - placeholders[k].first;
            }
            const std::string_view all = t.bytes;
            for (std::size_t k = 0; k < cut.count; ++k) {
                t.pieces[k] = {all.substr(literals[k].first, literals[k].second), cut.pieces[k].arg,
                               all.substr(placeholders[k].first, placeholders[k].second)};
            }
            t.count = cut.count;
        }
        return out;
    }();
    return texts[std::size_t(&rule - kRules)];
}

} // namespace

QStringView severityLabel(Severity s)
{
    return s == Severity::Error ? u"错误" : u"提醒";
}

std::string_view severityKey(Severity s)
{
    return s == Severity::Error ? "error" : "warning";
}

std::span<const HealthRule> healthRules()
{
    return kRules;
}

std::vector<Problem> officerWarnings(const OfficerFile& file, const CodeTables& tables)
{
    return officerWarnings(file, RosterLookup(file, tables));
}

namespace {

std::vector<Problem> warnings(const OfficerFile& file, const RosterLookup& roster,
                              std::string* texts)
{
    CheckInput in{file, roster};
    in.utf8 = texts;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        if (isUnnamed(rec)) {
            in.sworn[std::size_t(slot)] = {kNoOfficer, kNoOfficer};
            continue;
        }
        in.sworn[std::size_t(slot)] = {valueOf(rec, kSworn[0]), valueOf(rec, kSworn[1])};
        const int spouseOf = valueOf(rec, kSpouse);
        if (isCustomOfficer(spouseOf) && spouseOf != officerOfSlot(slot)) {
            ++in.spouseClaims[std::size_t(slotOfOfficer(spouseOf))];
        }
    }
    findFirstsOfName(in);
    findSwornRanks(in);
    std::vector<Problem> out;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (isUnnamed(file.record(slot))) {
            continue;
        }
        for (const HealthRule& rule : kRules) {
            rule.check(in, rule, slot, out);
        }
    }
    return out;
}

} // namespace

std::vector<Problem> officerWarnings(const OfficerFile& file, const RosterLookup& roster)
{
    return warnings(file, roster, nullptr);
}

std::vector<Problem> officerWarnings(const OfficerFile& file, const RosterLookup& roster,
                                     std::string& texts)
{
    return warnings(file, roster, &texts);
}

void applyFix(OfficerFile& file, const FieldFix& fix)
{
    storeValue(file.record(fix.slot), *fix.field, fix.value);
}

QString fixText(const OfficerFile& file, const FieldFix& fix, const RosterLookup& roster)
{
    const QString who = roster.numbered(officerOfSlot(fix.slot));
    const auto valueText = [&](int v) {
        return fix.field->kind == Meaning::Officer ? roster.numbered(v) : QString::number(v);
    };
    if (fix.field->kind == Meaning::Officer && fix.value == kNoOfficer) {
        return QStringLiteral("清除 %1 的“%2”（%3）")
            .arg(who, fix.field->label, valueText(storedValue(file.record(fix.slot), *fix.field)));
    }
    return QStringLiteral("把 %1 的“%2”改为 %3").arg(who, fix.field->label, valueText(fix.value));
}

} // namespace veltrane
