// Game folders and portrait archives for tests and benchmarks, built by the sample generator.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QDir>
#include <QString>

#include "core/game/PortraitArchive.h"
#include "support/TempDir.h"
#include "tools/sample/SampleArchive.h"

namespace veltrane::test {

// A block whose every byte is `value`, so any pixel of the picture tells which block was read.
inline sample::StoredBlock uniformBlock(std::uint8_t value)
{
    sample::StoredBlock block;
    block.fill(value);
    return block;
}

// Makes `root`/`name`/ a game folder whose archive holds `archive`; returns the folder with its
// final '/', as gamePath holds it.
inline QString writeGameFolder(const QString& root, const QString& name, const QByteArray& archive)
{
    const QString gamePath = root + '/' + name + '/';
    QDir().mkpath(gamePath + "Media/face");
    writeFile(archivePath(gamePath), archive);
    return gamePath;
}

} // namespace veltrane::test
