// Draws the program's pictures: the application icon (the 32 x 32 PNG compiled into the
// program, the same drawing at the desktop's icon sizes and as SVG) and the 64 x 80 placeholder
// portrait (JPEG) shown where no portrait can be read. All are painted from shapes so that every
// pixel is our own; usage: veltrane_art <output folder>.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>

namespace {

// The icon's name on the desktop: the application id, as the desktop entry names it.
const QString kIconName = QStringLiteral("org.veltrane.Veltrane");
constexpr qreal kIconUnits = 32; // the drawing's own coordinates span 0 ... 32

// A gold helmet with a red plume on a crimson tile: an officer at a glance, legible at 16 px.
// Painted in 32 x 32 units onto any device, so the pixel sizes and the SVG are one drawing.
void paintIcon(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, QColor(178, 34, 34));
    tile.setColorAt(1, QColor(110, 14, 14));
    p.setPen(QPen(QColor(230, 180, 60), 1.5));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);

    // Plume, swept back from the crest.
    QPainterPath plume;
    plume.moveTo(16, 9);
    plume.cubicTo(14, 3, 20, 2, 25, 4);
    plume.cubicTo(21, 5, 19, 7, 18, 10);
    plume.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 240, 225));
    p.drawPath(plume);

    // Dome and brim.
    QLinearGradient gold(0, 8, 0, 24);
    gold.setColorAt(0, QColor(255, 224, 120));
    gold.setColorAt(1, QColor(196, 140, 30));
    p.setBrush(gold);
    p.setPen(QPen(QColor(90, 50, 0), 1));
    QPainterPath dome;
    dome.moveTo(7, 20);
    dome.cubicTo(7, 8, 25, 8, 25, 20);
    dome.closeSubpath();
    p.drawPath(dome);
    p.drawRoundedRect(QRectF(5, 19, 22, 3.5), 1.5, 1.5);

    // Shadowed face opening between two flaring cheek guards.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 10, 10));
    p.drawRect(QRectF(11, 22.5, 10, 5));
    p.setBrush(gold);
    p.setPen(QPen(QColor(90, 50, 0), 1));
    for (const qreal side : {1.0, -1.0}) {
        const auto x = [side](qreal dx) { return 16 + side * dx; };
        QPainterPath guard;
        guard.moveTo(x(10), 22.5);
        guard.cubicTo(x(10.5), 25, x(11), 27, x(12), 29);
        guard.cubicTo(x(9), 29, x(6.5), 28, x(5), 27);
        guard.lineTo(x(5), 22.5);
        guard.closeSubpath();
        p.drawPath(guard);
    }

    // Crest ridge and a red jewel.
    p.setPen(QPen(QColor(120, 70, 0), 1.2));
    p.drawLine(QPointF(16, 10), QPointF(16, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QPointF(16, 15.5), 2, 2);
}

QImage drawIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(size / kIconUnits, size / kIconUnits);
    paintIcon(p);
    return img;
}

bool writeSvgIcon(const QString& path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRectF(0, 0, kIconUnits, kIconUnits));
    svg.setTitle(QStringLiteral("Veltrane"));
    svg.setDescription(QStringLiteral("Veltrane application icon"));
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "veltrane_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    paintIcon(p);
    return p.end();
}

// A bearded officer, head and shoulders, in the game's portrait proportions.
QImage drawPortrait()
{
    QImage img(64, 80, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 80);
    sky.setColorAt(0, QColor(214, 200, 168));
    sky.setColorAt(1, QColor(150, 128, 96));
    p.fillRect(img.rect(), sky);

    // Robe over the shoulders, with a crossed collar.
    p.setPen(QPen(QColor(30, 30, 50), 1));
    p.setBrush(QColor(46, 70, 120));
    QPainterPath robe;
    robe.moveTo(0, 80);
    robe.lineTo(0, 66);
    robe.cubicTo(6, 58, 18, 56, 24, 55);
    robe.lineTo(40, 55);
    robe.cubicTo(46, 56, 58, 58, 64, 66);
    robe.lineTo(64, 80);
    robe.closeSubpath();
    p.drawPath(robe);
    p.setBrush(QColor(236, 228, 210));
    QPainterPath collar;
    collar.moveTo(24, 55);
    collar.lineTo(34, 72);
    collar.lineTo(40, 55);
    collar.lineTo(37, 55);
    collar.lineTo(33, 64);
    collar.lineTo(27, 55);
    collar.closeSubpath();
    p.drawPath(collar);

    const QColor skin(232, 190, 150);
    const QColor skinShade(196, 150, 110);
    p.setPen(QPen(skinShade, 1));
    p.setBrush(skin);
    p.drawRect(QRectF(27, 44, 10, 12));   // neck
    p.drawEllipse(QRectF(17, 24, 6, 10)); // ears
    p.drawEllipse(QRectF(41, 24, 6, 10));
    QRadialGradient face(QPointF(30, 26), 18);
    face.setColorAt(0, QColor(244, 208, 172));
    face.setColorAt(1, skin);
    p.setBrush(face);
    p.drawEllipse(QRectF(19, 12, 26, 34));

    // Hair, topknot and its pin.
    const QColor hair(28, 22, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(hair);
    QPainterPath cap;
    cap.moveTo(18, 26);
    cap.cubicTo(17, 10, 47, 10, 46, 26);
    cap.cubicTo(42, 17, 22, 17, 18, 26);
    p.drawPath(cap);
    p.drawEllipse(QRectF(26, 4, 12, 10));
    p.setPen(QPen(QColor(210, 170, 60), 1.5));
    p.drawLine(QPointF(21, 8), QPointF(43, 10));

    // Brows, eyes, nose.
    p.setPen(QPen(hair, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23, 24), QPointF(29, 23));
    p.drawLine(QPointF(35, 23), QPointF(41, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(24, 26, 5, 3));
    p.drawEllipse(QRectF(35, 26, 5, 3));
    p.setBrush(hair);
    p.drawEllipse(QRectF(25.5, 26.3, 2.4, 2.4));
    p.drawEllipse(QRectF(36.1, 26.3, 2.4, 2.4));
    p.setPen(QPen(skinShade, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 28), QPointF(31, 34));
    p.drawLine(QPointF(31, 34), QPointF(33, 34));

    // Moustache and a long beard, the usual mark of a veteran officer.
    p.setPen(Qt::NoPen);
    p.setBrush(hair);
    QPainterPath moustache;
    moustache.moveTo(32, 36);
    moustache.cubicTo(28, 35, 25, 37, 24, 40);
    moustache.cubicTo(27, 38, 30, 38, 32, 38);
    moustache.cubicTo(34, 38, 37, 38, 40, 40);
    moustache.cubicTo(39, 37, 36, 35, 32, 36);
    p.drawPath(moustache);
    p.setBrush(QColor(200, 90, 80));
    p.drawEllipse(QRectF(30, 38.5, 4, 1.8)); // lips
    p.setBrush(hair);
    QPainterPath beard;
    beard.moveTo(27, 41);
    beard.cubicTo(28, 50, 30, 58, 32, 64);
    beard.cubicTo(34, 58, 36, 50, 37, 41);
    beard.cubicTo(35, 43, 29, 43, 27, 41);
    p.drawPath(beard);
    return img;
}

bool save(const QImage& img, const QString& path, const char* format, int quality)
{
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "veltrane_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // image writers are plugins, found through the application
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrane_art <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "veltrane_art: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok =
        save(drawIcon(32), out.filePath(QStringLiteral("veltrane.png")), "PNG", -1) &&
        save(drawPortrait(), out.filePath(QStringLiteral("placeholder-portrait.jpg")), "JPEG", 92);

    // The desktop's icon theme layout, installed as it stands below share/icons.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, kIconName);
        ok = ok && out.mkpath(dir) && save(drawIcon(size), out.filePath(file), "PNG", -1);
    }
    const QString scalable = QStringLiteral("icons/hicolor/scalable/apps");
    ok = ok && out.mkpath(scalable) &&
         writeSvgIcon(out.filePath(QStringLiteral("%1/%2.svg").arg(scalable, kIconName)));
    return ok ? 0 : 1;
}
