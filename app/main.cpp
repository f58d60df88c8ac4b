// Program start: the application object, then the three windows in their fixed order.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
