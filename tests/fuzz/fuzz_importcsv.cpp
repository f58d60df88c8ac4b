// The CSV import against the sample officers. Input: a flag byte (bit 0: import into a target
// slot, picked by the second byte), then the document. Checks as the JSON import's: no crash;
// refused applies nothing; accepted changes only the officers of its rows and, without raw
// bytes, only the columns its header names (and commitMarker by the rule).
#include <QHash>
#include <QStringDecoder>

#include "ExchangeModel.h"
#include "core/exchange/Csv.h"
#include "core/officerfile/NumberText.h"
#include "core/textconv/Gbk.h"

using namespace veltrane;
using namespace veltrane::fuzz;

namespace {

// Header texts to the field they name: the form's labels and the layout's names, with
// "<list>1" … "<list>5" for the officer lists and the debate skills' group caption.
const QHash<QString, std::uint16_t>& headerFields()
{
    static const QHash<QString, std::uint16_t> map = [] {
        QHash<QString, std::uint16_t> out;
        for (const FieldMeaning& m : kFieldMeanings) {
            if (m.kind != Meaning::DebateBit && !m.label.isEmpty()) {
                out.insert(m.label.toString(), m.field.offset);
            }
        }
        out.insert(QStringLiteral("确认标记"), commitMarker.offset);
        for (const Field& f : allFields) {
            out.insert(fieldName(f), f.offset);
        }
        for (const Field& list : {likedOfficers, dislikedOfficers}) {
            for (int e = 0; e < kRelationEntries; ++e) {
                out.insert(fieldName(list) + QString::number(e + 1), list.offset);
                // The entries' labels lead to the entry's offset; count them as the list.
                out.insert(meaningOf(relationEntry(list, e)).label.toString(), list.offset);
            }
        }
        out.insert(kDebateSkillsLabel.toString(), debateSkills.offset);
        return out;
    }();
    return map;
}

std::vector<NamedOfficer> namedIn(const QByteArray& doc, const ImportOptions& options)
{
    QString text;
    if (doc.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(doc.sliced(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(doc);
        if (utf8.hasError()) {
            text = fromGbk(doc);
        }
    }
    const csv::Table t = csv::parse(text);
    std::vector<NamedOfficer> out;
    const QStringList& header = t.rows.front();
    NamedOfficer columns;
    qsizetype numberColumn = -1, rawColumn = -1;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString h = header[i].trimmed();
        if (h == u"编号" || h == u"number") {
            numberColumn = i;
        } else if (h == u"raw" || h == u"原始数据") {
            rawColumn = i;
        } else {
            columns.fields.insert(headerFields().value(h));
        }
    }
    for (qsizetype r = 1; r < t.rows.size(); ++r) {
        const QStringList& cells = t.rows[r];
        if (std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.isEmpty(); })) {
            continue;
        }
        NamedOfficer n = columns;
        n.number = options.target ? *options.target
                                  : parseInteger(cells[numberColumn].trimmed()).value_or(0);
        n.raw = rawColumn >= 0 && !cells[rawColumn].trimmed().isEmpty();
        out.push_back(n);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    exchangeWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return importAndCheck(data, size, OfficerFormat::Csv, namedIn);
}
