#include "resources/Fonts.h"

#include <QString>
#include <QStringList>

namespace veltrane {

QFont formFont()
{
    QFont font;
    // SimSun under its Chinese and Latin names first (installed by players who copied Windows
    // fonts), then the free CJK fonts; scripts/deps.sh installs WenQuanYi Micro Hei.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC")});
    font.setPixelSize(12);
    return font;
}

} // namespace veltrane
