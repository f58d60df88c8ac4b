#include "gui/form/GroupFrameStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace veltrane {

namespace {

// The raster engine hands a fill of 96 pieces or more to its threads. A band of this many rows
// of a frame crossed by at most five controls side by side stays below that.
constexpr int kBandRows = 16;

} // namespace

GroupFrameStyle::GroupFrameStyle(QStyle* base) : QProxyStyle(base) {}

void GroupFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || option->rect.height() <= kBandRows) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRect frame = option->rect;
    for (int top = frame.top(); top <= frame.bottom(); top += kBandRows) {
        painter->save();
        painter->setClipRect(QRect(frame.left(), top, frame.width(), kBandRows), Qt::IntersectClip);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->restore();
    }
}

void drawGroupFramesInBands()
{
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        return;
    }
    QApplication::setStyle(new GroupFrameStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

} // namespace veltrane
