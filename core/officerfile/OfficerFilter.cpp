/*
 * Turns the typed search text into a list of conditions and tests officer rows against them.
 * tokenize splits the text into plain words and operator runs, parse groups those tokens from left
 * to right, and readComparison resolves a label, an operator and a value against the field
 * meanings. The first unreadable comparison ends the parse with an error and no words, so a filter
 * never holds both. matches changes nothing, so one parsed filter can be held against row after
 * row.
 */
#include "core/officerfile/OfficerFilter.h"

#include <algorithm>

#include "core/officerfile/NumberText.h"
#include "core/officerfile/OfficerNames.h"

namespace veltrane {

namespace {

// An operator character as the comparisons are spelt below; empty for any other character.
// Typed with a Chinese input method, the comparisons often come full-width or as ≤ ≥ ≠.
QStringView operatorText(QChar c)
{
    switch (c.unicode()) {
    case u'<':
    case u'＜':
        return u"<";
    case u'>':
    case u'＞':
        return u">";
    case u'=':
    case u'＝':
        return u"=";
    case u'!':
    case u'！':
        return u"!";
    case u'≤':
        return u"<=";
    case u'≥':
        return u">=";
    case u'≠':
        return u"!=";
    default:
        return {};
    }
}

bool isOperatorChar(QChar c)
{
    return !operatorText(c).isEmpty();
}

// begin and end form a half-open range that includes spaces inside an operator run; parse uses it
// to quote the user's own spelling.
struct Token
{
    bool isOperator;
    QString text;    // operators as spelt by operatorText
    qsizetype begin; // in the typed text
    qsizetype end;
};

// The words and the operators of `text`. A run of operators is one token even with spaces inside,
// so that "> =" and "> >" are refused as one unknown comparison rather than read some other way.
std::vector<Token> tokenize(const QString& text)
{
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        // The first character fixes the token's kind. It is not a space, so the inner loop takes
        // at least one character and the outer loop cannot stall.
        Token t{isOperatorChar(text[i]), {}, i, i};
        while (i < n) {
            if (t.isOperator) {
                // Looks past spaces without moving i, so spaces after the last operator stay
                // outside the token and its end.
                qsizetype next = i;
                while (next < n && text[next].isSpace()) {
                    ++next;
                }
                if (next == n || !isOperatorChar(text[next])) {
                    break;
                }
                if (next > i) {
                    t.text += u' ';
                }
                // "＞＝" becomes ">=" character by character, while "≥" gives the same text in one
                // step.
                t.text += operatorText(text[next]);
                i = next + 1;
            } else {
                if (text[i].isSpace() || isOperatorChar(text[i])) {
                    break;
                }
                t.text += text[i++];
            }
            t.end = i;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// The label must match exactly. A field of another kind gives nullptr too, and readComparison then
// reports the label as unknown.
const FieldMeaning* numberField(const QString& label)
{
    for (const FieldMeaning& m : kFieldMeanings) {
        if ((m.kind == Meaning::Number8 || m.kind == Meaning::Number16) && m.label == label) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace

OfficerFilter OfficerFilter::parse(const QString& text)
{
    OfficerFilter filter;
    const std::vector<Token> tokens = tokenize(text);
    // The bounds test lets parse ask about the token after the last one.
    const auto isOperatorAt = [&](std::size_t i) {
        return i < tokens.size() && tokens[i].isOperator;
    };
    for (std::size_t i = 0; i < tokens.size();) {
        std::optional<Word> w;
        // tokenize merges neighbouring operators, so the token after an operator is a plain word.
        // For "武力 > 90 秦" the operator is at 1 and last is 2, so the next round starts at 3 with
        // "秦".
        if (isOperatorAt(i) || isOperatorAt(i + 1)) {
            // label, operator, value; either side may be missing, and the reading says so.
            const std::size_t opAt = isOperatorAt(i) ? i : i + 1;
            const bool hasValue = opAt + 1 < tokens.size();
            const std::size_t last = hasValue ? opAt + 1 : opAt;
            const QString label = opAt > i ? tokens[i].text : QString();
            const QString value = hasValue ? tokens[last].text : QString();
            const QString typed = text.mid(tokens[i].begin, tokens[last].end - tokens[i].begin);
            w = readComparison(label, tokens[opAt].text, value, typed, filter.error_);
            i = last + 1;
        } else if (tokens[i].text == u"空") {
            // Reached only with no operator beside the word; "空=1" is read as a comparison with
            // the label "空".
            w = Word{Word::Unnamed, {}, nullptr, Op::Equal, 0};
            ++i;
        } else {
            w = Word{Word::Text, tokens[i].text, nullptr, Op::Equal, 0};
            ++i;
        }
        if (!w) {
            // Drops the words read before the faulty one, so half a query is never applied.
            filter.words_.clear();
            return filter;
        }
        filter.words_.push_back(std::move(*w));
    }
    return filter;
}

// Checks the operator first, then missing sides, then the label and value, and reports only the
// first problem. `error` is written only when nullopt is returned.
std::optional<OfficerFilter::Word>
OfficerFilter::readComparison(const QString& label, const QString& op, const QString& value,
                              const QString& typed, QString& error)
{
    static const struct
    {
        QStringView text;
        Op op;
    } kOps[] = {{u"<", Op::Less},      {u"<=", Op::LessOrEqual}, {u"=", Op::Equal},
                {u"!=", Op::NotEqual}, {u"<>", Op::NotEqual},    {u">=", Op::GreaterOrEqual},
                {u">", Op::Greater}};
    const auto known =
        std::find_if(std::begin(kOps), std::end(kOps), [&](const auto& o) { return o.text == op; });
    if (known == std::end(kOps)) {
        error =
            QStringLiteral("“%1”：无法识别的比较“%2”，可用 < <= = >= > ≤ ≥ ≠ != <>").arg(typed, op);
        return std::nullopt;
    }
    if (label.isEmpty() || value.isEmpty()) {
        error = QStringLiteral("“%1”：比较的两边都要写出，例如 统率>=90").arg(typed);
        return std::nullopt;
    }
    // The skill comes before the number fields because its value is a name, to be looked up among
    // the items.
    const FieldMeaning& skillMeaning = meaningOf(skill);
    if (label == skillMeaning.label) {
        const auto item = std::find(skillMeaning.items.begin(), skillMeaning.items.end(), value);
        if (known->op != Op::Equal && known->op != Op::NotEqual) {
            error = QStringLiteral("“%1”：特技只能用 = 或 ≠ 查找，例如 特技=神算").arg(typed);
            return std::nullopt;
        }
        if (item == skillMeaning.items.end()) {
            error = QStringLiteral("“%1”：没有名为“%2”的特技").arg(typed, value);
            return std::nullopt;
        }
        return Word{Word::Skill,
                    {},
                    &skillMeaning,
                    known->op,
                    valueOfItem(skillMeaning, int(item - skillMeaning.items.begin()))};
    }
    const FieldMeaning* field = numberField(label);
    if (!field) {
        error = QStringLiteral("“%1”：没有名为“%2”的能力").arg(typed, label);
        return std::nullopt;
    }
    // The number is not held against the field's range; a value no officer can have is still a
    // valid comparison.
    const std::optional<std::int32_t> number = parseInteger(value);
    if (!number) {
        error = QStringLiteral("“%1”：“%2”不是整数").arg(typed, value);
        return std::nullopt;
    }
    return Word{Word::Compare, {}, field, known->op, *number};
}

bool OfficerFilter::matches(const FilterSubject& subject) const
{
    return std::all_of(words_.begin(), words_.end(),
                       [&](const Word& w) { return matchesWord(w, subject); });
}

bool OfficerFilter::matchesWord(const Word& w, const FilterSubject& s)
{
    switch (w.kind) {
    case Word::Text:
        // The number is searched as decimal digits, so "85" finds 850 to 859 and also 885 and 985.
        return s.listName.contains(w.text, Qt::CaseInsensitive) ||
               QString::number(s.officerNumber).contains(w.text);
    case Word::Unnamed:
        return isUnnamed(s.rec);
    case Word::Skill:
        // Comparing the two truth values serves both operators: with ≠ the right side is false, so
        // the row stays when the skills differ. readComparison lets no other operator through.
        return (storedValue(s.rec, *w.field) == w.value) == (w.op == Op::Equal);
    case Word::Compare: {
        const int v = storedValue(s.rec, *w.field);
        switch (w.op) {
        case Op::Less:
            return v < w.value;
        case Op::LessOrEqual:
            return v <= w.value;
        case Op::Equal:
            return v == w.value;
        case Op::NotEqual:
            return v != w.value;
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
