// The GBK conversion is a table of our own; these hold it against a reference checksum on every
// platform and, where Qt has its ICU converter, against that converter code by code.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "core/textconv/Gbk.h"

namespace veltrane {
namespace {

// Every one- and two-byte sequence decoded, then every UTF-16 unit encoded, in one hash.
QByteArray conversionDigest()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QString& s) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
        hash.addData("|");
    };
    for (int a = 0; a < 0x100; ++a) {
        add(fromGbk(QByteArray(1, char(a))));
        for (int b = 0; b < 0x100; ++b) {
            const char pair[] = {char(a), char(b)};
            add(fromGbk(QByteArrayView(pair, 2)));
        }
    }
    for (int u = 0; u < 0x10000; ++u) {
        const GbkEncoding e = toGbk(QString(QChar(char16_t(u))));
        hash.addData(e.bytes);
        hash.addData(e.ok() ? "+" : "-");
    }
    return hash.result().toHex();
}

TEST(GbkTable, ConvertsEveryCodeAsTheReference)
{
    // Written from Debian's Qt 6.4 (ICU 72) by the comparison below; the same on every platform.
    EXPECT_EQ(conversionDigest().toStdString(),
              "5fca2b7f46e5b95f1a68568935e3f8f732bc2fc3399c8fdfd0602ded55ec7bed");
}

TEST(GbkTable, IsWhatQtsGbkConverterGives)
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        GTEST_SKIP() << "this Qt has no GBK converter (no ICU); the reference checksum covers it";
    }
    // The converter drops a lead byte at the very end; a space after it (never a second byte)
    // shows it as U+FFFD, as the table does.
    const auto qtDecode = [&decoder](QByteArrayView bytes) {
        decoder.resetState();
        QString text = decoder.decode(QByteArray(bytes.data(), bytes.size()) + ' ');
        text.chop(1);
        return text;
    };
    int wrong = 0;
    for (int a = 0; a < 0x100; ++a) {
        for (int b = -1; b < 0x100; ++b) {
            const char bytes[] = {char(a), char(b)};
            const QByteArrayView in(bytes, b < 0 ? 1 : 2);
            if (fromGbk(in) != qtDecode(in) && ++wrong <= 10) {
                ADD_FAILURE() << "decoding " << in.toByteArray().toHex(' ').constData();
            }
        }
    }
    for (int u = 0; u < 0x10000; ++u) {
        const QString one{QChar(char16_t(u))};
        QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
        const QByteArray qt = encoder.encode(one);
        const GbkEncoding ours = toGbk(one);
        if ((ours.ok() != !encoder.hasError() || (ours.ok() && ours.bytes != qt)) &&
            ++wrong <= 10) {
            ADD_FAILURE() << "encoding U+" << std::hex << u;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace veltrane
