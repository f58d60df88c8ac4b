/*
 * Installs a translator the application owns, but only once its file has loaded, so a failed load
 * leaves the texts unchanged.
 */
#include "gui/mainwindow/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace veltrane {

bool installQtChinese(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without this, the parent would keep the unused translator until `app` is destroyed.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace veltrane
