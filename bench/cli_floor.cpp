// The floor of the command-line benchmark: a Qt Core program that starts, reads the files it is
// given whole and ends, doing nothing with them.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 total = 0;
    for (const QString& path : QCoreApplication::arguments().mid(1)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            return 2;
        }
        total += f.readAll().size();
    }
    return total > 0 ? 0 : 1;
}
