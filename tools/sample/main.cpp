// Writes the sample game folder the editor can be tried on:
//     veltrane_sample OUTPUT_FOLDER TABLE_FOLDER
// OUTPUT_FOLDER/Media/face/San11Face00.fce and OUTPUT_FOLDER/SaveData/MakeData.s11; the officers'
// names go through the code tables in TABLE_FOLDER. The same output on every run.
#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QStringList>

#include "core/common/IoError.h"
#include "core/game/PortraitArchive.h"
#include "core/textconv/CodeTables.h"
#include "tools/sample/SampleArchive.h"
#include "tools/sample/SampleOfficers.h"

int main(int argc, char** argv)
{
    // The faces are painted into images with our own digits: no screen and no fonts needed.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: veltrane_sample OUTPUT_FOLDER TABLE_FOLDER\n");
        return 2;
    }
    const QString gameFolder = args[1] + '/';
    try {
        veltrane::sample::buildSampleArchive().writeTo(veltrane::archivePath(gameFolder));

        veltrane::CodeTables tables;
        tables.loadCodeTables(args[2]);
        veltrane::sample::buildSampleOfficerFile(tables).writeTo(gameFolder +
                                                                 "SaveData/MakeData.s11");
    } catch (const veltrane::IoError& e) {
        std::fprintf(stderr, "veltrane_sample: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "veltrane_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
