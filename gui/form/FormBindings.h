// The editor form's controls bound to the fields they show: one row per field of the record's
// meaning table (core/officerfile/FieldMeaning.h), in its order, which is the order of the commit.
// A row says only which control holds the field; what the value means comes from the field's
// meaning. The show reads the rows in the same order.
#pragma once

#include <array>
#include <cstddef>
#include <variant>

#include "core/officerfile/FieldMeaning.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/form/FormControls.h"

namespace veltrane {

using FC = FormControls;

// The control of a row: none (commitMarker, and the portrait, which the picture shows), an edit
// box, a choice box, a check box or the memo.
using FormControl = std::variant<std::monostate, QLineEdit * FC::*, QComboBox * FC::*,
                                 QCheckBox * FC::*, QPlainTextEdit * FC::*>;

struct FormBinding
{
    FormControl control;
    const FieldMeaning* meaning;
};

constexpr FormBinding bind(FormControl control, const Field& field, std::uint8_t mask = 0)
{
    return {control, &meaningOf(field, mask)};
}
constexpr FormBinding unbound(const Field& field)
{
    return {std::monostate{}, &meaningOf(field)};
}

// clang-format off
inline constexpr FormBinding kFormBindings[] = {
    unbound(commitMarker),
    bind(&FC::ComboBox1,  sex),
    unbound(portrait),
    bind(&FC::Edit1,      generation),
    bind(&FC::Edit2,      hat),
    bind(&FC::Edit3,      face),
    bind(&FC::Edit4,      coat),
    bind(&FC::Edit5,      cloak),
    bind(&FC::Edit6,      bracer),
    bind(&FC::Edit7,      boots),
    bind(&FC::Edit8,      quiver),
    bind(&FC::Edit9,      look8),
    bind(&FC::Edit21,     weaponLeft),
    bind(&FC::Edit22,     weaponRight),
    bind(&FC::Edit23,     horse),
    bind(&FC::Edit10,     leadership),
    bind(&FC::Edit11,     war),
    bind(&FC::Edit12,     intelligence),
    bind(&FC::Edit13,     politics),
    bind(&FC::Edit14,     charm),
    bind(&FC::ComboBox2,  skill),
    bind(&FC::ComboBox3,  leadershipGrowth),
    bind(&FC::ComboBox4,  warGrowth),
    bind(&FC::ComboBox5,  intelligenceGrowth),
    bind(&FC::ComboBox6,  politicsGrowth),
    bind(&FC::ComboBox7,  charmGrowth),
    bind(&FC::ComboBox13, spearAptitude),
    bind(&FC::ComboBox14, halberdAptitude),
    bind(&FC::ComboBox15, crossbowAptitude),
    bind(&FC::ComboBox16, cavalryAptitude),
    bind(&FC::ComboBox17, siegeAptitude),
    bind(&FC::ComboBox18, navyAptitude),
    bind(&FC::Edit15,     familyName),
    bind(&FC::Edit16,     givenName),
    bind(&FC::Edit17,     styleName),
    bind(&FC::Edit18,     birthYear),
    bind(&FC::Edit19,     debutYear),
    bind(&FC::Edit20,     deathYear),
    bind(&FC::Memo1,      biography),
    bind(&FC::ComboBox8,  debateTopic),
    bind(&FC::ComboBox9,  righteousness),
    bind(&FC::ComboBox10, ambition),
    bind(&FC::ComboBox11, recruitPreference),
    bind(&FC::ComboBox19, personality),
    bind(&FC::ComboBox20, voice),
    bind(&FC::ComboBox21, tone),
    bind(&FC::ComboBox22, hanAttitude),
    bind(&FC::ComboBox12, strategy),
    bind(&FC::ComboBox23, homeAttachment),
    bind(&FC::CheckBox5,  debateSkills, 0x80),
    bind(&FC::CheckBox4,  debateSkills, 0x40),
    bind(&FC::CheckBox3,  debateSkills, 0x20),
    bind(&FC::CheckBox2,  debateSkills, 0x10),
    bind(&FC::CheckBox1,  debateSkills, 0x08),
    bind(&FC::ComboBox24, father),
    bind(&FC::ComboBox25, mother),
    bind(&FC::ComboBox26, spouse),
    bind(&FC::Edit25,     bloodline),
    bind(&FC::ComboBox28, compatibleOfficer),
    bind(&FC::ComboBox29, swornSibling1),
    bind(&FC::ComboBox30, swornSibling2),
    bind(&FC::ComboBox31, relationEntry(likedOfficers, 0)),
    bind(&FC::ComboBox32, relationEntry(likedOfficers, 1)),
    bind(&FC::ComboBox33, relationEntry(likedOfficers, 2)),
    bind(&FC::ComboBox34, relationEntry(likedOfficers, 3)),
    bind(&FC::ComboBox35, relationEntry(likedOfficers, 4)),
    bind(&FC::ComboBox36, relationEntry(dislikedOfficers, 0)),
    bind(&FC::ComboBox37, relationEntry(dislikedOfficers, 1)),
    bind(&FC::ComboBox38, relationEntry(dislikedOfficers, 2)),
    bind(&FC::ComboBox39, relationEntry(dislikedOfficers, 3)),
    bind(&FC::ComboBox40, relationEntry(dislikedOfficers, 4)),
    bind(&FC::Edit24,     compatibility),
};
// clang-format on

namespace detail {

// The control a meaning is shown in: none, an edit box, a choice box, a check box, the memo.
constexpr std::size_t controlIndexFor(Meaning kind)
{
    switch (kind) {
    case Meaning::CommitMarker:
    case Meaning::Portrait:
        return 0;
    case Meaning::Number8:
    case Meaning::Number16:
    case Meaning::Name:
        return 1;
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude:
    case Meaning::Officer:
        return 2;
    case Meaning::DebateBit:
        return 3;
    case Meaning::Biography:
        return 4;
    }
    return 0;
}

// The list a choice box is filled with (kChoiceBoxes), or none for an officer box.
constexpr const QStringView* filledList(QComboBox* FC::*box)
{
    for (const ChoiceBox& c : kChoiceBoxes) {
        if (c.box == box) {
            return c.items.data();
        }
    }
    return nullptr;
}

constexpr bool bindingsFollowTheMeanings()
{
    if (std::size(kFormBindings) != std::size(kFieldMeanings)) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(kFormBindings); ++i) {
        const FormBinding& b = kFormBindings[i];
        if (b.meaning != &kFieldMeanings[i] ||
            b.control.index() != controlIndexFor(b.meaning->kind)) {
            return false;
        }
        // std::get rather than get_if: the sanitizer build's pointer checks make get_if's
        // address test non-constant.
        if (std::holds_alternative<QComboBox * FC::*>(b.control) &&
            filledList(std::get<QComboBox * FC::*>(b.control)) != b.meaning->items.data()) {
            return false;
        }
    }
    return true;
}

} // namespace detail

static_assert(detail::bindingsFollowTheMeanings(),
              "one binding per meaning, in its order, each in a control of its kind, each choice "
              "box filled with its meaning's list");

// The bound controls of one widget type, in the order of the bindings.
template <class Widget>
constexpr auto boundControls()
{
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const FormBinding& b : kFormBindings) {
            n += std::holds_alternative<Widget * FC::*>(b.control) ? 1 : 0;
        }
        return n;
    }();
    std::array<Widget * FC::*, count> controls{};
    std::size_t i = 0;
    for (const FormBinding& b : kFormBindings) {
        if (std::holds_alternative<Widget * FC::*>(b.control)) {
            controls[i++] = std::get<Widget * FC::*>(b.control);
        }
    }
    return controls;
}

} // namespace veltrane
