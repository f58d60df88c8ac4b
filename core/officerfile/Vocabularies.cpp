// Turns the fixed lists into the texts the combo boxes hold.
#include "core/officerfile/Vocabularies.h"

namespace veltrane {

namespace {

// Two full-width places, tens then units; a tens digit of 10 is written as the letter Ａ, the way
// the game numbers its event officer 100.
QString fullWidthPlaces(int n)
{
    const int tens = n / 10;
    const char16_t tensChar = tens < 10 ? char16_t(u'０' + tens) : char16_t(u'Ａ' + (tens - 10));
    const char16_t unitsChar = char16_t(u'０' + n % 10);
    const QChar places[] = {QChar(tensChar), QChar(unitsChar)};
    return QString(places, 2);
}

void append(QStringList& texts, ItemList items)
{
    for (QStringView item : items) {
        texts.append(item.toString());
    }
}

// `count` entries `prefix` + the numbers first, first + 1, … in full-width places.
void appendNumbered(QStringList& texts, QStringView prefix, int first, int count)
{
    for (int n = first; n < first + count; ++n) {
        texts.append(prefix.toString() + fullWidthPlaces(n));
    }
}

} // namespace

QStringList itemTexts(ItemList items)
{
    QStringList texts;
    texts.reserve(qsizetype(items.size()));
    append(texts, items);
    return texts;
}

QString newOfficerName(int slot)
{
    return QStringLiteral("新武将") + QString::number(slot);
}

QStringList initialRosterTexts()
{
    QStringList texts;
    texts.reserve(kRosterSize);
    append(texts, kHistoricalOfficers);
    appendNumbered(texts, u"史实", 1, 30);
    append(texts, kNamedRoles);
    appendNumbered(texts, u"イベ", 64, 37);
    append(texts, kOtherEraFigures);
    appendNumbered(texts, u"いに", 33, 18);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        texts.append(newOfficerName(slot));
    }
    texts.append(QStringLiteral("无"));
    Q_ASSERT(texts.size() == kRosterSize);
    return texts;
}

} // namespace veltrane
