// The UTF-8 written straight into a buffer, which the check writes its lines with, against Qt's.
#include <random>

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include "core/textconv/Utf8.h"

using namespace veltrane;

// Every UTF-16 unit on its own, after text already in the buffer, and random strings of ASCII,
// two- and three-byte characters, surrogate pairs and surrogates without their partner.
TEST(Utf8, IsQtsUtf8)
{
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QString one{QChar(char16_t(u))};
        std::string out("a");
        appendUtf8(out, one);
        ASSERT_EQ(out, ("a" + one.toUtf8()).toStdString()) << std::hex << unsigned(u);
    }
    const char16_t units[] = {u'a',   u'\n',  0x7F,   0x80,   0xB7,   0x7FF,  0x800, 0x79E6,
                              0xE000, 0xFFFD, 0xFFFF, 0xD83D, 0xDE00, 0xDBFF, 0xDC00};
    std::mt19937_64 random(27);
    for (int n = 0; n < 5000; ++n) {
        QString text;
        for (std::uint64_t i = random() % 40; i > 0; --i) {
            text += QChar(random() % 2 ? units[random() % std::size(units)]
                                       : char16_t(random() % 0x10000));
        }
        std::string out;
        appendUtf8(out, text);
        appendUtf8(out, text);
        ASSERT_EQ(out, (text.toUtf8() + text.toUtf8()).toStdString()) << text.toStdString();
    }
}
