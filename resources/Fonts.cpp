#include "resources/Fonts.h"

#include <QString>
#include <QStringList>

namespace veltrane {

QFont formFont()
{
    QFont font;
#ifdef Q_OS_WIN
    // The Chinese UI font of every Simplified Chinese Windows since Vista, then SimSun, which
    // older ones have; Qt falls back to the system's own font where neither is installed.
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
                      QStringLiteral("SimSun"), QStringLiteral("宋体")});
#else
    // SimSun under its Chinese and Latin names first (installed by players who copied Windows
    // fonts), then the free CJK fonts; scripts/deps.sh installs WenQuanYi Micro Hei.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC")});
#endif
    font.setPixelSize(12);
    return font;
}

} // namespace veltrane
