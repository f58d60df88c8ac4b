// Can the game store this text? A typed text is storable when GBK holds every character, none is
// a zero (it would end the text for the conversion), and the code tables, loaded whole, give each
// double-byte character a game code.
#pragma once

#include <QByteArray>
#include <QString>

namespace veltrane {

class CodeTables;

struct StorableText
{
    enum class Verdict { Storable, TablesIncomplete, Unstorable };
    Verdict verdict = Verdict::Storable;
    QByteArray gbk;  // the text's GBK bytes, when storable
    QString refused; // when unstorable: the characters the game cannot hold, each once, in order
};

// With tables that did not load completely every double-byte character would be stored as two
// spaces, so no text is storable then.
StorableText storableText(const QString& text, const CodeTables& tables);

} // namespace veltrane
