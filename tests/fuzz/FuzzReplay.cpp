// Without libFuzzer (the normal and the sanitizer builds) a fuzz target is a program that runs
// each file named on its command line, or each file in each folder named, through the target
// once: the seed corpus and every input that once broke something become a regression test.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// A target that holds widgets tears them down here, while Qt is still whole.
extern "C" __attribute__((weak)) void veltraneFuzzCleanup();

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    int runs = 0;
    const auto run = [&runs](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return false;
        }
        const QByteArray bytes = f.readAll();
        // A copy of exactly the input's size, so a read past its end is caught.
        std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(exact.data(), exact.size());
        ++runs;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const QFileInfo info(QString::fromLocal8Bit(argv[i]));
        if (info.isDir()) {
            QStringList files;
            QDirIterator it(info.filePath(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                files << it.next();
            }
            files.sort();
            for (const QString& f : files) {
                if (!run(f)) {
                    return 1;
                }
            }
        } else if (!run(info.filePath())) {
            return 1;
        }
    }
    if (veltraneFuzzCleanup) {
        veltraneFuzzCleanup();
    }
    std::printf("%d inputs ran\n", runs);
    return runs > 0 ? 0 : 1;
}
