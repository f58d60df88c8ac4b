/*
 * Turns a typed search text into conditions and tests officers against them. parse splits the text
 * at white space, and readWord makes one condition of each word: plain text, the unnamed marker, a
 * skill or a number comparison. The first word that cannot be read ends parsing with a message and
 * no conditions. matches then puts the conditions to matchesWord, and an officer has to meet them
 * all. A filter without conditions therefore lets every officer through, also after an error.
 */
#include "officerfile/OfficerFilter.h"

#include <algorithm>

#include "officerfile/NumberText.h"

namespace veltrane {

namespace {

bool isOperatorChar(QChar c)
{
    return c == u'<' || c == u'>' || c == u'=';
}

// The pointer goes into kFieldMeanings itself and is kept in the parsed word, so the table must
// outlive the filter. Null when no number field has exactly this label.
const FieldMeaning* numberField(const QString& label)
{
    for (const FieldMeaning& m : kFieldMeanings) {
        if ((m.kind == Meaning::Number8 || m.kind == Meaning::Number16) && m.label == label) {
            return &m;
        }
    }
    return nullptr;
}

QStringList splitWords(const QString& text)
{
    QStringList words;
    QString word;
    for (QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty()) {
                words << word;
                word.clear();
            }
            continue;
        }
        // Typed with a Chinese input method, the comparisons often come full-width.
        switch (c.unicode()) {
        case u'＜':
            c = u'<';
            break;
        case u'＞':
            c = u'>';
            break;
        case u'＝':
            c = u'=';
            break;
        default:
            break;
        }
        word += c;
    }
    // The last word has no space after it to end it, so it is added here.
    if (!word.isEmpty()) {
        words << word;
    }
    return words;
}

} // namespace

OfficerFilter OfficerFilter::parse(const QString& text)
{
    OfficerFilter filter;
    for (const QString& word : splitWords(text)) {
        std::optional<Word> w = readWord(word, filter.error_);
        if (!w) {
            // Drops the conditions already read, so a text with an error never filters by only a
            // part of what was typed.
            filter.words_.clear();
            return filter;
        }
        filter.words_.push_back(std::move(*w));
    }
    return filter;
}

std::optional<OfficerFilter::Word> OfficerFilter::readWord(const QString& word, QString& error)
{
    // Only the whole word counts as the marker; a longer word containing this character is still
    // searched as text.
    if (word == u"空") {
        return Word{Word::Unnamed, {}, nullptr, Op::Equal, 0};
    }
    const auto opStart = std::find_if(word.begin(), word.end(), isOperatorChar);
    if (opStart == word.end()) {
        return Word{Word::Text, word, nullptr, Op::Equal, 0};
    }
    // The first run of operator characters splits the word: “统率>=90” gives “统率”, “>=” and “90”.
    // The run is taken whole, so “=>” matches no row of kOps and is refused.
    const auto opEnd = std::find_if_not(opStart, word.end(), isOperatorChar);
    const QString label(word.cbegin(), opStart - word.cbegin());
    const QString op(opStart, opEnd - opStart);
    const QString value(opEnd, word.cend() - opEnd);

    static const struct
    {
        QStringView text;
        Op op;
    } kOps[] = {{u"<", Op::Less},
                {u"<=", Op::LessOrEqual},
                {u"=", Op::Equal},
                {u">=", Op::GreaterOrEqual},
                {u">", Op::Greater}};
    const auto known =
        std::find_if(std::begin(kOps), std::end(kOps), [&](const auto& o) { return o.text == op; });
    if (known == std::end(kOps)) {
        error = QStringLiteral("“%1”：无法识别的比较“%2”，可用 < <= = >= >").arg(word, op);
        return std::nullopt;
    }
    if (label.isEmpty() || value.isEmpty()) {
        error = QStringLiteral("“%1”：比较的两边都要写出，例如 统率>=90").arg(word);
        return std::nullopt;
    }
    // The skill label is tried before the number fields because its value is an item's name, which
    // parseInteger could not read.
    const FieldMeaning& skillMeaning = meaningOf(skill);
    if (label == skillMeaning.label) {
        const auto item = std::find(skillMeaning.items.begin(), skillMeaning.items.end(), value);
        if (known->op != Op::Equal) {
            error = QStringLiteral("“%1”：特技只能用 = 查找，例如 特技=神算").arg(word);
            return std::nullopt;
        }
        if (item == skillMeaning.items.end()) {
            error = QStringLiteral("“%1”：没有名为“%2”的特技").arg(word, value);
            return std::nullopt;
        }
        // The item's position in the list is turned into the value that records store, so
        // matchesWord can compare it with storedValue directly.
        return Word{Word::Skill,
                    {},
                    &skillMeaning,
                    Op::Equal,
                    valueOfItem(skillMeaning, int(item - skillMeaning.items.begin()))};
    }
    const FieldMeaning* field = numberField(label);
    if (!field) {
        error = QStringLiteral("“%1”：没有名为“%2”的能力").arg(word, label);
        return std::nullopt;
    }
    const std::optional<std::int32_t> number = parseInteger(value);
    if (!number) {
        error = QStringLiteral("“%1”：“%2”不是整数").arg(word, value);
        return std::nullopt;
    }
    return Word{Word::Compare, {}, field, known->op, *number};
}

bool OfficerFilter::matches(const FilterSubject& subject) const
{
    return std::all_of(words_.begin(), words_.end(),
                       [&](const Word& w) { return matchesWord(w, subject); });
}

// Skill and Compare words dereference field without a check: readWord always sets it for these two
// kinds and leaves it null for the others.
bool OfficerFilter::matchesWord(const Word& w, const FilterSubject& s)
{
    switch (w.kind) {
    case Word::Text:
        // The number is compared as digits, anywhere in it: “12” finds officers 12, 112 and 120.
        return s.listName.contains(w.text, Qt::CaseInsensitive) ||
               QString::number(s.officerNumber).contains(w.text);
    case Word::Unnamed:
        // The same test by which officerNames gives a record its placeholder name.
        return s.rec[familyName.offset] == 0;
    case Word::Skill:
        return storedValue(s.rec, *w.field) == w.value;
    case Word::Compare: {
        const int v = storedValue(s.rec, *w.field);
        switch (w.op) {
        case Op::Less:
            return v < w.value;
        case Op::LessOrEqual:
            return v <= w.value;
        case Op::Equal:
            return v == w.value;
        case Op::GreaterOrEqual:
            return v >= w.value;
        case Op::Greater:
            return v > w.value;
        }
    }
    }
    return false;
}

} // namespace veltrane
