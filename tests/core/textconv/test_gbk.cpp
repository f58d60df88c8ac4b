// The GBK boundary: code page 936 as Windows has it, user-defined areas included.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include "core/textconv/Gbk.h"

namespace veltrane {
namespace {

TEST(Gbk, DecodesAsCodePage936)
{
    const struct
    {
        const char* name;
        QByteArray gbk;
        QString text;
    } cases[] = {
        {"ASCII and hanzi", QByteArray("A\xB0\xA1"), QStringLiteral("A啊")},
        {"middle dot", QByteArray("\xA1\xA4"), QStringLiteral("\u00B7")},
        {"em dash", QByteArray("\xA1\xAA"), QStringLiteral("\u2014")},
        {"GBK beyond GB2312", QByteArray("\x81\x40\xFD\x88"), QStringLiteral("丂龍")},
        {"euro sign", QByteArray("\x80"), QStringLiteral("\u20AC")},
        {"first user-defined area", QByteArray("\xAA\xA1\xAF\xFE"), QStringLiteral("\uE000\uE233")},
        {"second user-defined area", QByteArray("\xF8\xA1\xFE\xFE"),
         QStringLiteral("\uE234\uE4C5")},
        {"third user-defined area", QByteArray("\xA1\x40\xA7\xA0"), QStringLiteral("\uE4C6\uE765")},
        {"dangling lead byte", QByteArray("A\xB0"), QStringLiteral("A\uFFFD")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromGbk(c.gbk), c.text) << c.name;
    }
}

TEST(Gbk, EncodesWhatItDecodes)
{
    const QString text = QStringLiteral("刘备 Liu Bei，字玄德。\uE000\uE4C6龍");
    const GbkEncoding e = toGbk(text);
    EXPECT_TRUE(e.ok());
    EXPECT_EQ(fromGbk(e.bytes), text);
    EXPECT_EQ(toGbk(QString()).bytes, QByteArray());
}

TEST(Gbk, ReportsEachCharacterGbkCannotHoldOnce)
{
    // Katakana middle dot, a Korean syllable and an emoji (two UTF-16 units).
    const GbkEncoding e = toGbk(QStringLiteral("a・b한😀・c한"));
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.unencodable, QStringLiteral("・한😀"));
    EXPECT_EQ(e.bytes, QByteArray("a?b???c?"));
}

// One character at a time, as the whole text converts: every byte alone and every pair of a
// lead byte with any second byte, with a byte after it that fromGbk may read again.
TEST(Gbk, OneStepAtATimeConvertsAsTheWholeText)
{
    for (int first = 0; first <= 0xFF; ++first) {
        for (int second = 0; second <= 0xFF; ++second) {
            QByteArray bytes(3, 'x');
            bytes[0] = char(first);
            bytes[1] = char(second);
            const GbkStep step = gbkStepAt(bytes, 0);
            const QString whole = fromGbk(bytes);
            ASSERT_EQ(whole.front(), step.c) << first << ' ' << second;
            ASSERT_EQ(fromGbk(bytes.sliced(step.width)), whole.sliced(1)) << first << ' ' << second;
            const GbkEncoding encoded = toGbk(QString(step.c));
            if (encoded.ok()) {
                const char16_t code = gbkCodeOf(step.c);
                QByteArray own;
                if (code >= 0x100) {
                    own += char(code >> 8);
                }
                own += char(code & 0xFF);
                ASSERT_EQ(encoded.bytes, own) << first << ' ' << second;
            } else {
                ASSERT_EQ(gbkCodeOf(step.c), kNoGbkCode) << first << ' ' << second;
            }
        }
    }
}

} // namespace
} // namespace veltrane
