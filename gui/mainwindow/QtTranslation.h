// Qt's own texts in Chinese: the buttons of message boxes (确定, 取消), the file dialog and the
// folder browser, and the system error texts Qt words. The whole program speaks Chinese, so the
// translation is loaded always; the program's own texts are Chinese already.
#pragma once

class QCoreApplication;

namespace veltrane {

// Loads qtbase_zh_CN from Qt's translations folder into `app`. False when it is not installed,
// which is no error: Qt's texts then stay English.
bool installQtChinese(QCoreApplication& app);

} // namespace veltrane
