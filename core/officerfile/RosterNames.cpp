/*
 * Turns an officer number into display text, starting from one shared initial roster and taking
 * custom officers' names from the file. One class converts every custom name at construction; the
 * other converts on first request and keeps the result, so later changes to its file do not reach
 * names already made. Both go through the same two templates, which keeps their texts equal.
 */
#include "core/officerfile/RosterNames.h"

#include <algorithm>
#include <charconv>

#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/Vocabularies.h"

namespace veltrane {

namespace {

// Built once: every roster starts from it and shares its texts.
const QStringList& initialRoster()
{
    static const QStringList texts = initialRosterTexts();
    return texts;
}

// The texts both rosters give, `nameOf` naming an officer of the roster (0 … 1000).
template <class NameOf>
QString nameText(int number, NameOf nameOf)
{
    if (number == kNoOfficer) {
        return nameOf(kNoOfficerItem);
    }
    if (number >= 0 && number < kRosterSize) {
        return nameOf(number);
    }
    return QString::number(number);
}

template <class NameOf>
QString numberedText(int number, NameOf nameOf)
{
    if (number == kNoOfficer || number == kNoOfficerItem) {
        return {};
    }
    if (number < 0 || number >= kNoOfficerItem) {
        return QString::number(number); // no roster entry to name it by
    }
    // Made for every line of a check: the digits are written in place, without QString::number.
    const QString name = nameText(number, nameOf);
    // Just 0 … 999 gets this far, so eight places suffice and to_chars cannot fail.
    char digits[8] = {};
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    const auto count = qsizetype(end - digits);
    // The buffer starts uninitialized, so the three writes below must fill it exactly: 850 with a
    // two-character name takes 3 + 1 + 2 = 6.
    QString out(count + 1 + name.size(), Qt::Uninitialized);
    QChar* to = std::copy(digits, end, out.data());
    *to++ = u' ';
    std::copy_n(name.constData(), name.size(), to);
    return out;
}

} // namespace

RosterNames::RosterNames() : names_(initialRoster()) {}

// Delegating first gives names_ its full length, which the indexed assignments need.
RosterNames::RosterNames(const OfficerFile& file, const CodeTables& tables) : RosterNames()
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        names_[officerOfSlot(slot)] = officerDisplayName(file.record(slot), slot, tables);
    }
}

QString RosterNames::name(int number) const
{
    return nameText(number, [this](int n) { return names_[n]; });
}

QString RosterNames::numbered(int number) const
{
    return numberedText(number, [this](int n) { return names_[n]; });
}

RosterLookup::RosterLookup(const OfficerFile& file, const CodeTables& tables)
    : file_(file), tables_(tables)
{
}

QString RosterLookup::name(int number) const
{
    return nameText(number, [this](int n) {
        if (!isCustomOfficer(n)) {
            return initialRoster()[n];
        }
        const int slot = slotOfOfficer(n);
        // Slots count from 1, the cache from 0. A separate flag marks a made entry, since an empty
        // string alone could not tell an unmade name from an empty one.
        if (!made_[std::size_t(slot - 1)]) {
            custom_[std::size_t(slot - 1)] = officerDisplayName(file_.record(slot), slot, tables_);
            made_[std::size_t(slot - 1)] = true;
        }
        return custom_[std::size_t(slot - 1)];
    });
}

QString RosterLookup::numbered(int number) const
{
    // The cache covers 0 … 999; other numbers must not index it.
    if (number < 0 || number >= kNoOfficerItem) {
        return numberedText(number, [this](int n) { return name(n); });
    }
    const auto i = std::size_t(number);
    if (!numberedMade_[i]) {
        numbered_[i] = numberedText(number, [this](int n) { return name(n); });
        numberedMade_[i] = true;
    }
    return numbered_[i];
}

} // namespace veltrane
