#include "gui/portraits/Unit3.h"

#include <algorithm>
#include <optional>

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <qdrawutil.h>

#include "gui/portraits/PortraitImage.h"

namespace veltrane {

namespace {

constexpr int kClientWidth = 752;
constexpr int kClientHeight = 400;
constexpr int kBevelWidth = 2;

// Cell geometry: thumbnails on a 72 x 104 grid, the number under each, a little indented.
constexpr int kCellLeft = 20;
constexpr int kCellTop = 20;
constexpr int kCellStepX = 72;
constexpr int kCellStepY = 104;
constexpr int kNumberLeft = 46;
constexpr int kNumberTop = 102;

// The panel that fills the window: a raised outer and a lowered inner bevel, as a borderless
// window needs to stand out from what lies behind it.
class BevelPanel : public QFrame
{
public:
    explicit BevelPanel(QWidget* parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::NoFrame);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Button));
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect outer = rect();
        qDrawShadePanel(&painter, outer, palette(), false, kBevelWidth);
        const QRect inner = outer.adjusted(kBevelWidth, kBevelWidth, -kBevelWidth, -kBevelWidth);
        qDrawShadePanel(&painter, inner, palette(), true, kBevelWidth);
    }
};

struct ButtonRow
{
    QPushButton* TForm3::*button;
    const char* name;
    int left;
    int width;
    const char* caption;
    void (TForm3::*handler)();
};

constexpr int kControlTop = 344;
constexpr int kButtonHeight = 25;

// In tab order.
const ButtonRow kButtons[] = {
    {&TForm3::Button1, "Button1", 256, 57, "首页", &TForm3::Button1Click},
    {&TForm3::Button2, "Button2", 336, 57, "上一页", &TForm3::Button2Click},
    {&TForm3::Button3, "Button3", 416, 57, "下一页", &TForm3::Button3Click},
    {&TForm3::Button4, "Button4", 496, 57, "尾页", &TForm3::Button4Click},
    {&TForm3::Button5, "Button5", 192, 41, "跳转", &TForm3::Button5Click},
    {&TForm3::Button6, "Button6", 576, 57, "新武将", &TForm3::Button6Click},
    {&TForm3::Button7, "Button7", 656, 57, "取消", &TForm3::Button7Click},
};

QString pageCaption(int page)
{
    return QStringLiteral("第%1页").arg(page + 1);
}

// A signed decimal and nothing else; nullopt for anything that is not one, empty text and
// numbers beyond int included.
std::optional<int> signedDecimal(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

TForm3::TForm3(const PortraitIndex& index, std::function<QString()> archivePath,
               QPixmap placeholder, Guard guard, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), index_(index),
      archivePath_(std::move(archivePath)), placeholder_(std::move(placeholder)),
      guard_(std::move(guard))
{
    setObjectName(QStringLiteral("Form3"));
    // A window does not take its owner's font by itself; the chooser is to look like the forms
    // of the main window.
    if (parent) {
        setFont(parent->font());
    }
    setFixedSize(kClientWidth, kClientHeight);

    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);

    Label2 = new QLabel(pageCaption(0), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(32, kControlTop);
    Label2->adjustSize();

    Label1 = new QLabel(QStringLiteral("转到"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(80, kControlTop);
    Label1->adjustSize();

    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(112, kControlTop, 65, 21);
    Edit1->setAccessibleName(QStringLiteral("转到"));
    // Enter in the page box goes to the page, as 跳转 does.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Button5Click(); });

    QWidget* previous = nullptr;
    for (const ButtonRow& row : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(row.caption), Panel1);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setGeometry(row.left, kControlTop, row.width, kButtonHeight);
        // Enter in the page box is not a click on whichever button was focused last.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, handler = row.handler] { (this->*handler)(); });
        this->*row.button = button;
        if (row.button == &TForm3::Button5) {
            setTabOrder(previous, Edit1);
            previous = Edit1;
        }
        if (previous) {
            setTabOrder(previous, button);
        }
        previous = button;
    }

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(356, 124, kPortraitWidth, kPortraitHeight);
    Image1->setPixmap(placeholder_);
    Image1->hide();

    cellPortraits_.fill(kNoPosition);
    FormCreate();
    Button6->setToolTip(QStringLiteral("跳到第%1页：游戏给新武将准备的头像从这一页开始。")
                            .arg(kNewOfficerPage + 1));
}

void TForm3::FormCreate()
{
    for (int r = 0; r < kCellsPerPage / kCellsPerRow; ++r) {
        for (int c = 0; c < kCellsPerRow; ++c) {
            const int t = kCellsPerRow * r + c + 1;
            auto* label = new QLabel(Panel1);
            label->move(kNumberLeft + kCellStepX * c, kNumberTop + kCellStepY * r);
            label->adjustSize();
            auto* image = new QLabel(Panel1);
            image->setGeometry(kCellLeft + kCellStepX * c, kCellTop + kCellStepY * r,
                               kPortraitWidth, kPortraitHeight);
            image->setProperty("Tag", t);
            image->setFocusPolicy(Qt::StrongFocus);
            image->setAccessibleName(QStringLiteral("头像%1").arg(t));
            image->installEventFilter(this);
            cellLabels[static_cast<std::size_t>(t - 1)] = label;
            cellImages[static_cast<std::size_t>(t - 1)] = image;
        }
    }
    // The thumbnails follow the page controls in the tab order, row by row.
    focusMark = new QFrame(Panel1);
    focusMark->setObjectName(QStringLiteral("FocusMark"));
    focusMark->setFrameStyle(QFrame::Box | QFrame::Plain);
    focusMark->setLineWidth(2);
    focusMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = focusMark->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
    focusMark->setPalette(p);
    focusMark->hide();
}

void TForm3::focusCell(int t)
{
    cellImages[static_cast<std::size_t>(std::clamp(t, 1, kCellsPerPage) - 1)]->setFocus(
        Qt::OtherFocusReason);
}

bool TForm3::thumbnailKey(QWidget* image, const QKeyEvent* key)
{
    const int t = image->property("Tag").toInt();
    const int column = (t - 1) % kCellsPerRow;
    switch (key->key()) {
    case Qt::Key_Left:
        if (t > 1) {
            focusCell(t - 1);
        }
        return true;
    case Qt::Key_Right:
        if (t < kCellsPerPage) {
            focusCell(t + 1);
        }
        return true;
    case Qt::Key_Up:
        if (t > kCellsPerRow) {
            focusCell(t - kCellsPerRow);
        }
        return true;
    case Qt::Key_Down:
        if (t + kCellsPerRow <= kCellsPerPage) {
            focusCell(t + kCellsPerRow);
        }
        return true;
    case Qt::Key_Home:
        focusCell(t - column);
        return true;
    case Qt::Key_End:
        focusCell(t - column + kCellsPerRow - 1);
        return true;
    case Qt::Key_PageUp:
        Button2Click();
        return true;
    case Qt::Key_PageDown:
        Button3Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        AnyImageChange(image);
        return true;
    default:
        return false;
    }
}

int TForm3::lastPage() const
{
    return index_.portraitCount >= 1 ? (index_.portraitCount - 1) / kCellsPerPage : 0;
}

void TForm3::open(QWidget* mainWindow, int& currentPortrait, const RunModal& runModal)
{
    // pos() of a top-level window is its frame's corner, as the user sees it.
    move(mainWindow->pos() + QPoint(20, 100));
    currentPortrait_ = &currentPortrait;
    FormShow();
    // The keyboard starts on the current portrait when this page shows it, else on the first.
    const int k = index_.positionOf(currentPortrait);
    const int t = k != kNoPosition && (k - 1) / kCellsPerPage == chooserPage_
                      ? (k - 1) % kCellsPerPage + 1
                      : 1;
    focusCell(t);
    runModal(*this);
    currentPortrait_ = nullptr;
}

void TForm3::FormShow()
{
    const int current = currentPortrait_ ? *currentPortrait_ : -1;
    const int k = index_.positionOf(current);
    showPage(k != kNoPosition ? (k - 1) / kCellsPerPage : 0);
}

void TForm3::showPage(int page)
{
    chooserPage_ = page;
    Label2->setText(pageCaption(chooserPage_));
    Label2->adjustSize();
    guard_([this] { refreshPage(); });
}

void TForm3::refreshPage()
{
    const QString path = archivePath_();
    int t = 1;
    try {
        for (; t <= kCellsPerPage; ++t) {
            const int k = kCellsPerPage * chooserPage_ + t;
            if (k > index_.portraitCount) {
                showEmptyCell(t);
                continue;
            }
            const auto cell = static_cast<std::size_t>(t - 1);
            const int n = index_.portraitList[static_cast<std::size_t>(k - 1)];
            drawPortrait(cellImages[cell], n, path, placeholder_);
            showNumber(cellLabels[cell], QString::number(n));
            cellPortraits_[cell] = n;
            markUsers(cellImages[cell], n);
        }
    } catch (...) {
        // The refresh stops at the failing cell. It and the cells after it would otherwise keep
        // the pictures of the page before under the new page's label.
        for (; t <= kCellsPerPage; ++t) {
            showEmptyCell(t);
        }
        throw;
    }
}

void TForm3::showEmptyCell(int t)
{
    const auto cell = static_cast<std::size_t>(t - 1);
    drawPortrait(cellImages[cell], std::nullopt, QString(), placeholder_);
    showNumber(cellLabels[cell], QString());
    cellPortraits_[cell] = kNoPosition;
    cellImages[cell]->setToolTip({});
}

void TForm3::showNumber(QLabel* label, const QString& number)
{
    label->setText(number);
    // Sized to its caption as adjustSize() would: laying out the caption's text to measure it
    // cost more than the label's picture, so each caption is measured once.
    auto size = numberSizes_.find(number);
    if (size == numberSizes_.end()) {
        size = numberSizes_.insert(number, label->sizeHint());
    }
    label->resize(*size);
}

void TForm3::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        numberSizes_.clear();
    }
    QDialog::changeEvent(event);
}

QColor TForm3::userMarkColour()
{
    return QColor(230, 120, 0);
}

void TForm3::markUsers(QLabel* image, int n)
{
    const auto users = users_.find(n);
    if (users == users_.end()) {
        image->setToolTip({});
        return;
    }
    image->setToolTip(QStringLiteral("使用此头像的武将：%1").arg(users->second.join(u'、')));
    // A small corner triangle, so the portrait itself stays visible.
    QPixmap marked = image->pixmap();
    QPainter painter(&marked);
    painter.setPen(Qt::NoPen);
    painter.setBrush(userMarkColour());
    const int w = marked.width();
    const QPoint corner[] = {{w - 14, 0}, {w, 0}, {w, 14}};
    painter.drawPolygon(corner, 3);
    painter.end();
    image->setPixmap(marked);
}

void TForm3::Button1Click()
{
    showPage(0);
}

void TForm3::Button2Click()
{
    showPage(chooserPage_ > 0 ? chooserPage_ - 1 : chooserPage_);
}

void TForm3::Button3Click()
{
    showPage(chooserPage_ < lastPage() ? chooserPage_ + 1 : chooserPage_);
}

void TForm3::Button4Click()
{
    showPage(lastPage());
}

void TForm3::Button5Click()
{
    const std::optional<int> n = signedDecimal(Edit1->text());
    if (!n) {
        return;
    }
    // In long long, because n - 1 of the smallest int would not fit.
    const long long wanted = static_cast<long long>(*n) - 1;
    showPage(static_cast<int>(std::clamp<long long>(wanted, 0, lastPage())));
}

void TForm3::Button6Click()
{
    showPage(kNewOfficerPage);
}

void TForm3::Button7Click()
{
    reject();
}

void TForm3::AnyImageChange(QObject* sender)
{
    const int t = sender->property("Tag").toInt();
    if (t < 1 || t > kCellsPerPage || !currentPortrait_) {
        return;
    }
    const int n = cellPortraits_[static_cast<std::size_t>(t - 1)];
    if (n == kNoPosition) {
        return;
    }
    *currentPortrait_ = n;
    accept();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    // A thumbnail is clicked when the left button is let go over it.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("Tag").isValid()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* image = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            image->rect().contains(mouse->position().toPoint())) {
            AnyImageChange(watched);
            return true;
        }
    }
    if (watched->property("Tag").isValid()) {
        auto* image = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress &&
            thumbnailKey(image, static_cast<QKeyEvent*>(event))) {
            return true;
        }
        if (event->type() == QEvent::FocusIn) {
            focusMark->setGeometry(image->geometry().adjusted(-3, -3, 3, 3));
            focusMark->show();
            focusMark->raise();
        } else if (event->type() == QEvent::FocusOut) {
            focusMark->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm3::keyPressEvent(QKeyEvent* event)
{
    // Esc closes without a pick, as "取消" does; QDialog's own Enter handling would press a
    // default button, which the chooser does not have.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Button7Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace veltrane
