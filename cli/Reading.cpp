/*
 * Turns command-line input into bytes, officer records and officer numbers, reporting trouble as
 * Failure for files and UsageError for numbers. File data passes through readOfficerFileWhole,
 * requireOfficerFile and imageOf in that order, since each step relies on the check before it.
 * Number parsing shares no state with the file side.
 */
#include "cli/Reading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QFile>

#include "cli/Console.h"
#include "core/common/FileIo.h"
#include "core/common/IoError.h"
#include "core/common/RegularFile.h"

namespace veltrane::cli {

FileBytes readInput(const QString& path, qint64 limit)
{
    try {
        if (path == QLatin1String("-")) {
            QFile f;
#if defined(Q_OS_WIN)
            // Through the descriptor: Qt's reading of a FILE* takes the end of a pipe for an
            // error there.
            const bool opened = f.open(_fileno(stdin), QIODevice::ReadOnly);
#else
            const bool opened = f.open(stdin, QIODevice::ReadOnly);
#endif
            if (!opened) {
                throw Failure{aboutFile(QStringLiteral("-"), f.errorString())};
            }
            return FileBytes{path, readWhole(f, limit, path)};
        }
        return FileBytes{path, readWhole(path, limit)};
    } catch (const FileReadError& e) {
        // FileReadError derives from IoError, so its handler has to come first or the general one
        // would take it.
        throw Failure{aboutFile(path, QStringLiteral("无法读取（%1）").arg(e.text()))};
    } catch (const IoError& e) {
        throw failureOf(e); // not a regular file, too large
    }
}

FileBytes readOfficerFileWhole(const QString& path)
{
    // Standard input has no size to ask for beforehand; there the limit passed to readInput stops
    // an oversized stream while it is read.
    if (path != QLatin1String("-")) {
        try {
            requireOfficerFileSize(path);
        } catch (const IoError& e) {
            throw failureOf(e);
        }
    }
    return readInput(path, kMaximumFileSize);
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
    // Nothing here checks the length, so requireOfficerFile must have passed first. The header is
    // skipped.
    std::memcpy(image.bytes().data(), file.bytes.constData() + kHeaderSize, kImageSize);
    return image;
}

OfficerFile readOfficerImage(const QString& path, FileBytes* whole)
{
    FileBytes file = readOfficerFileWhole(path);
    requireOfficerFile(file);
    OfficerFile image = imageOf(file);
    // Moved out only after the records are copied; when an earlier step throws, the caller's
    // `whole` stays untouched.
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
    // toInt clears `ok` for empty, non-numeric and overflowing text, so those are refused along
    // with numbers out of range.
    if (!ok || !isCustomOfficer(n)) {
        throw notOfficers(text, what);
    }
    return n;
}

std::vector<int> officerListOf(const QString& text, const QString& what)
{
    std::vector<int> out;
    // Keeps the first appearance of a number: "852,850-853" gives 852, 850, 851, 853.
    const auto add = [&out](int n) {
        if (std::find(out.begin(), out.end(), n) == out.end()) {
            out.push_back(n);
        }
    };
    // split keeps empty parts, so an empty text or a trailing comma ends in a UsageError.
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
        // In "850-852-853" the part after the first dash is not a number, so it fails here, as
        // does a reversed range.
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
