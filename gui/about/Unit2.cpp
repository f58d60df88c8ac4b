/*
 * Builds a fixed-size window of labels in which two act as web links, and closes it on the button.
 * The links are plain labels: an event filter on them sees moves and left-button releases,
 * highlights the link or hands its caption to openUrl_ as the address. The dialog's own mouse-move
 * handler takes the highlight off again once the pointer is over bare surface. This needs mouse
 * tracking on both the dialog and the links, since moves without a pressed button are not
 * delivered otherwise.
 */
#include "gui/about/Unit2.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "resources/Fonts.h"
#include "resources/Resources.h"
#include "resources/Version.h"

namespace veltrane {

namespace {

const QColor kLinkColour(0, 0, 255);
const QColor kHoverColour(128, 0, 128);

// A label keeps its designed place but grows to its caption, so a longer address from the build
// settings is never cut off.
QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QSize fit = label->sizeHint();
    // The designed size is a minimum: with w = 150, a caption needing 210 pixels gets 210, and one
    // needing 90 keeps 150.
    label->setGeometry(x, y, std::max(w, fit.width()), std::max(h, fit.height()));
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // palette() gives read-only access, so a copy is changed and set back. WindowText is the role
    // a label draws its text in.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setHighlighted(QLabel* link, bool on)
{
    QFont font = link->font();
    font.setUnderline(on);
    link->setFont(font);
    setTextColour(link, on ? kHoverColour : kLinkColour);
}

} // namespace

TForm2::TForm2(QWidget* parent, std::function<void(const QUrl&)> openUrl)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      openUrl_(std::move(openUrl))
{
    setWindowTitle(QStringLiteral("关于 ") + QString::fromLatin1(kProductName));
    // Comes before the labels are made: they inherit this font, and makeLabel() measures their
    // captions with it.
    setFont(formFont());
    setFixedSize(403, 110);
    move(336, 300);
    setMouseTracking(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 8, 32, 32);
    Image1->setPixmap(appIcon().pixmap(32, 32));

    const QString name = QString::fromLatin1(kProductName);
    // The first arg() fills %1 and %2 in one pass, which leaves %3 for the build number.
    Label1 = makeLabel(this,
                       QStringLiteral("%1  %2（构建 %3）")
                           .arg(name, QString::fromLatin1(kCaptionVersion))
                           .arg(kBuild),
                       64, 8, 222, 12);
    Label2 = makeLabel(this, QStringLiteral("制作：%1 开发组").arg(name), 64, 24, 96, 12);
    Label3 = makeLabel(this, QStringLiteral("%1 社区").arg(name), 16, 48, 96, 12);
    Label4 = makeLabel(this, QStringLiteral(VELTRANE_COMMUNITY_URL), 120, 48, 150, 12);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 64, 385, 2);

    Label5 = makeLabel(this, QStringLiteral("新版本的发布消息请见："), 16, 72, 216, 12);
    setTextColour(Label5, Qt::black);
    Label6 = makeLabel(this, QStringLiteral(VELTRANE_RELEASE_URL), 16, 88, 378, 12);

    // Runs after both links exist, because eventFilter() tells them apart by comparing against
    // Label4 and Label6.
    for (QLabel* link : {Label4, Label6}) {
        setHighlighted(link, false);
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setGeometry(344, 40, 48, 20);
    Button1->setDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);

    const std::pair<QWidget*, const char*> names[] = {
        {Label1, "Label1"}, {Label2, "Label2"}, {Label3, "Label3"}, {Label4, "Label4"},
        {Bevel1, "Bevel1"}, {Label5, "Label5"}, {Label6, "Label6"}, {Button1, "Button1"},
    };
    for (const auto& [widget, objectName] : names) {
        widget->setObjectName(QString::fromLatin1(objectName));
    }
}

void TForm2::Label4MouseMove()
{
    setHighlighted(Label4, true);
}

void TForm2::Label6MouseMove()
{
    setHighlighted(Label6, true);
}

void TForm2::FormMouseMove()
{
    // Resets both links, so it need not know which one the pointer has left.
    setHighlighted(Label4, false);
    setHighlighted(Label6, false);
}

void TForm2::Label4Click()
{
    openCaption(Label4);
}

void TForm2::Label6Click()
{
    openCaption(Label6);
}

void TForm2::Button1Click()
{
    accept();
}

void TForm2::openCaption(const QLabel* link)
{
    // The visible caption is the address itself, so changing a link's text changes where it leads.
    // An empty openUrl_ would throw std::bad_function_call here.
    openUrl_(QUrl(link->text()));
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    const bool link4 = watched == Label4;
    if (!link4 && watched != Label6) {
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseMove) {
        link4 ? Label4MouseMove() : Label6MouseMove();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* label = static_cast<QLabel*>(watched);
        // A label that was pressed also gets the release when the pointer has since moved off it;
        // the rectangle test keeps that from counting as a click.
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            link4 ? Label4Click() : Label6Click();
        }
    }
    // The filter only watches: returning false lets the label handle the event as usual.
    return false;
}

void TForm2::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over a label that does not handle them arrive here too; only the bare surface
    // resets the links.
    if (!childAt(event->position().toPoint())) {
        FormMouseMove();
    }
    QDialog::mouseMoveEvent(event);
}

} // namespace veltrane
