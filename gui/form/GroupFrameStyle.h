// The style's group box frames drawn band by band. Fusion draws a frame as a stretched picture,
// and a frame whose controls cut its area into many pieces is then filled piece by piece on a
// pool of threads the first paint would start (nine to eleven of them for the main window). In
// bands no more than a few rows high each fill stays on the painting thread; every pixel is the
// one the style draws, only the order of the rows differs.
#pragma once

#include <QProxyStyle>

namespace veltrane {

class GroupFrameStyle final : public QProxyStyle
{
public:
    // Wraps `base`, which it then owns.
    explicit GroupFrameStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Puts the frames of the application's style into bands when that style is Fusion, the one
// that draws them so; any other style is left as it is.
void drawGroupFramesInBands();

} // namespace veltrane
