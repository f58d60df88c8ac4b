/*
 * Passes a text through GBK encoding and then the code tables, returning at the first test that
 * fails, so `refused` names the characters of one stage only.
 */
#include "core/textconv/StorableText.h"

#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"

namespace veltrane {

StorableText storableText(const QString& text, const CodeTables& tables)
{
    using Verdict = StorableText::Verdict;
    if (!tables.complete()) {
        return {Verdict::TablesIncomplete, {}, {}};
    }
    // Must come before the later tests: toGbk encodes U+0000 as an ordinary zero byte, and
    // unstorableCharacters passes over it.
    if (text.contains(QChar(u'\0'))) {
        return {Verdict::Unstorable, {}, QStringLiteral("U+0000")};
    }
    GbkEncoding gbk = toGbk(text);
    if (!gbk.ok()) {
        return {Verdict::Unstorable, {}, gbk.unencodable};
    }
    QString unmapped = tables.unstorableCharacters(gbk.bytes);
    if (!unmapped.isEmpty()) {
        return {Verdict::Unstorable, {}, std::move(unmapped)};
    }
    return {Verdict::Storable, std::move(gbk.bytes), {}};
}

} // namespace veltrane
