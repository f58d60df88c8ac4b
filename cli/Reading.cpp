#include "cli/Reading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "cli/Console.h"
#include "core/common/IoError.h"
#include "core/common/RegularFile.h"

namespace veltrane::cli {

namespace {

// Reads until the end or `most` bytes. The buffer starts at what the file says it holds (one
// byte more, to see whether it grew) rather than at `most`: a check of 100 files would otherwise
// take and give back 64 MiB for each. Standard input has no size and grows its buffer as it goes.
QByteArray readUpTo(QFile& f, qint64 most)
{
    constexpr qint64 kFirstPipeChunk = 64 * 1024;
    const qint64 expected = f.isSequential() ? kFirstPipeChunk : f.size() + 1;
    QByteArray bytes(qsizetype(std::clamp<qint64>(expected, 1, most)), Qt::Uninitialized);
    qint64 got = 0;
    while (got < most) {
        if (got == bytes.size()) {
            bytes.resize(qsizetype(std::min(most, got * 2)));
        }
        const qint64 n = f.read(bytes.data() + got, bytes.size() - got);
        if (n <= 0) {
            break; // the end, or an error the caller reads from the file
        }
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

} // namespace

FileBytes readWholeFile(const QString& path, qint64 limit)
{
    QFile f;
    if (path == QLatin1String("-")) {
        if (!f.open(stdin, QIODevice::ReadOnly)) {
            throw Failure{aboutFile(QStringLiteral("-"), f.errorString())};
        }
    } else {
        try {
            requireRegularFile(path);
        } catch (const IoError& e) {
            throw failureOf(e);
        }
        f.setFileName(path);
        if (!f.open(QIODevice::ReadOnly)) {
            throw Failure{aboutFile(path, QStringLiteral("无法读取（%1）").arg(f.errorString()))};
        }
        if (f.size() > limit) {
            throw Failure{aboutFile(path, QStringLiteral("文件过大（%1 字节）").arg(f.size()))};
        }
    }
    QByteArray bytes = readUpTo(f, limit + 1);
    if (f.error() != QFileDevice::NoError) {
        throw Failure{aboutFile(path, QStringLiteral("无法读取（%1）").arg(f.errorString()))};
    }
    if (bytes.size() > limit) {
        throw Failure{aboutFile(path, QStringLiteral("文件过大（超过 %1 字节）").arg(limit))};
    }
    return FileBytes{path, std::move(bytes)};
}

FileBytes readOfficerFileWhole(const QString& path)
{
    if (path != QLatin1String("-")) {
        try {
            requireOfficerFileSize(path);
        } catch (const IoError& e) {
            throw failureOf(e);
        }
    }
    return readWholeFile(path, kMaximumFileSize);
}

void requireOfficerFile(const FileBytes& file)
{
    if (file.bytes.size() < qsizetype(kMinimumFileSize)) {
        throw Failure{
            aboutFile(file.path, QStringLiteral("文件只有 %1 字节，短于新武将档（%2 字节）")
                                     .arg(file.bytes.size())
                                     .arg(kMinimumFileSize))};
    }
}

OfficerFile imageOf(const FileBytes& file)
{
    OfficerFile image;
    std::memcpy(image.bytes().data(), file.bytes.constData() + kHeaderSize, kImageSize);
    return image;
}

OfficerFile readOfficerImage(const QString& path, FileBytes* whole)
{
    FileBytes file = readOfficerFileWhole(path);
    requireOfficerFile(file);
    OfficerFile image = imageOf(file);
    if (whole) {
        *whole = std::move(file);
    }
    return image;
}

namespace {

UsageError notOfficers(const QString& text, const QString& what)
{
    return UsageError{QStringLiteral("%1：“%2”不是新武将的编号（%3 到 %4）")
                          .arg(what, text)
                          .arg(kFirstOfficerNumber)
                          .arg(kLastOfficerNumber)};
}

} // namespace

int officerNumberOf(const QString& text, const QString& what)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || !isCustomOfficer(n)) {
        throw notOfficers(text, what);
    }
    return n;
}

std::vector<int> officerListOf(const QString& text, const QString& what)
{
    std::vector<int> out;
    const auto add = [&out](int n) {
        if (std::find(out.begin(), out.end(), n) == out.end()) {
            out.push_back(n);
        }
    };
    for (const QString& part : text.split(QLatin1Char(','))) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            add(officerNumberOf(part, what));
            continue;
        }
        bool okFirst = false;
        bool okLast = false;
        const int first = part.left(dash).trimmed().toInt(&okFirst);
        const int last = part.mid(dash + 1).trimmed().toInt(&okLast);
        if (!okFirst || !okLast || !isCustomOfficer(first) || !isCustomOfficer(last) ||
            first > last) {
            throw notOfficers(part, what);
        }
        for (int n = first; n <= last; ++n) {
            add(n);
        }
    }
    return out;
}

} // namespace veltrane::cli
