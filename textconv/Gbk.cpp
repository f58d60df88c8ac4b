// GBK through Qt's ICU-backed converters. ICU's "GBK" is code page 936 with its user-defined
// areas; glibc's iconv lacks those, so nothing here goes through iconv.
#include "textconv/Gbk.h"

#include <stdexcept>

#include <QStringDecoder>
#include <QStringEncoder>

namespace veltrane {

namespace {

constexpr char kGbk[] = "GBK";

class ConverterMissing : public std::runtime_error
{
public:
    ConverterMissing() : std::runtime_error("This Qt build has no GBK converter (ICU).") {}
};

// Opening an ICU converter costs more than converting a name with it, so each thread keeps one
// of each; a reset before every use makes it as good as a fresh one.
QStringDecoder& decoder()
{
    thread_local QStringDecoder d(kGbk, QStringConverter::Flag::Stateless);
    d.resetState();
    return d;
}

QStringEncoder& encoder()
{
    thread_local QStringEncoder e(kGbk, QStringConverter::Flag::Stateless);
    e.resetState();
    return e;
}

} // namespace

QString fromGbk(QByteArrayView bytes)
{
    QStringDecoder& decoder = veltrane::decoder();
    if (!decoder.isValid()) {
        throw ConverterMissing();
    }
    // A lead byte at the very end would wait for its second byte and vanish; a trailing space
    // can never be a second byte, so it makes the decoder show that byte as U+FFFD.
    QByteArray padded(bytes.data(), bytes.size());
    padded.append(' ');
    QString text = decoder.decode(padded);
    text.chop(1);
    return text;
}

GbkEncoding toGbk(const QString& text)
{
    QStringEncoder& encoder = veltrane::encoder();
    if (!encoder.isValid()) {
        throw ConverterMissing();
    }
    GbkEncoding result;
    result.bytes = encoder.encode(text);
    if (!encoder.hasError()) {
        return result;
    }
    // Rare: find the culprits one code point at a time.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        const QStringView one = QStringView(text).sliced(i, width);
        QStringEncoder single(kGbk, QStringConverter::Flag::Stateless);
        const QByteArray encoded = single.encode(one); // EncodedData converts only when taken
        if (single.hasError() && !result.unencodable.contains(one)) {
            result.unencodable += one;
        }
        i += width;
    }
    return result;
}

} // namespace veltrane
