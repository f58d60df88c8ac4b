// The About window: the program's name and version, a credit line and two web links.
#pragma once

#include <functional>

#include <QDialog>
#include <QUrl>

class QFrame;
class QLabel;
class QPushButton;

namespace veltrane {

class TForm2 : public QDialog
{
    Q_OBJECT

public:
    // openUrl hands an address to the desktop and reports its own failures: the program passes
    // its dialog seam inside the error guard.
    TForm2(QWidget* parent, std::function<void(const QUrl&)> openUrl);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr; // link: the community's address
    QFrame* Bevel1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr; // link: the release announcement's address
    QPushButton* Button1 = nullptr;

    void Label4MouseMove();
    void Label6MouseMove();
    void FormMouseMove();
    void Label4Click();
    void Label6Click();
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void openCaption(const QLabel* link);

    std::function<void(const QUrl&)> openUrl_;
};

} // namespace veltrane
