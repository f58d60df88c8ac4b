// The relations window: the graph of core/document/Relations.h drawn in a QGraphicsScene on the
// grid cells layoutRelations gives, and its export.
#include "gui/relations/RelationsWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QXmlStreamWriter>

#include "core/common/IoError.h"
#include "core/document/FileCheck.h"
#include "core/document/HealthCheck.h"
#include "core/officerfile/OfficerFile.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/dialogs/Guard.h"
#include "gui/portraits/PortraitImage.h"

namespace veltrane {

namespace {

// A box and the room around it; the rows are further apart than the columns so that the lines
// between generations stay apart.
constexpr double kNodeWidth = 112;
constexpr double kNodeHeight = 44;
// A pitch runs from one box's left or top edge to the next one's, so 132 leaves 20 between columns
// and 84 leaves 40 between rows.
constexpr double kPitchX = 132;
constexpr double kPitchY = 84;
constexpr double kMargin = 14;
constexpr int kThumbWidth = 30;
constexpr int kThumbHeight = 38;
constexpr double kArrowSize = 9;

// kMinScale and kMaxScale bound what zoomBy sets; fitToView has only its own upper limit,
// kFitMaxScale.
constexpr double kMinScale = 0.05;
// Fitting a small graph to the window enlarges it up to this much, no further.
constexpr double kFitMaxScale = 1.5;
constexpr double kMaxScale = 6;

const QColor kShownColour(30, 102, 245);
const QColor kProblemColour(215, 25, 32);

QString numbered(const RelationNode& n)
{
    return QStringLiteral("%1 %2").arg(n.number).arg(n.name);
}

// `problems` holds positions in g.problems, not the problems themselves, so it must come from a
// node or edge of this same graph; the positions are not range-checked.
QString problemLines(const RelationGraph& g, const std::vector<int>& problems)
{
    QStringList lines;
    for (int p : problems) {
        lines.append(g.problems[std::size_t(p)].text);
    }
    return lines.join(QLatin1Char('\n'));
}

// Where the line from the middle of `r` towards `toward` leaves the box.
QPointF border(const QRectF& r, QPointF toward)
{
    const QPointF c = r.center();
    const QPointF d = toward - c;
    // An offset of zero on one axis never reaches that pair of sides; infinity takes it out of the
    // minimum and avoids dividing by zero.
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double sx = d.x() != 0 ? (r.width() / 2) / std::abs(d.x()) : inf;
    const double sy = d.y() != 0 ? (r.height() / 2) / std::abs(d.y()) : inf;
    // The smaller factor is the side met first: for a 112 by 44 box and an offset of (132, 84)
    // they are 0.42 and 0.26, so the line leaves through the bottom, 22 below the centre. The 1.0
    // keeps a target inside the box where it is, and gives the centre itself when both points
    // coincide.
    const double s = std::min({sx, sy, 1.0});
    return c + d * s;
}

// SVG's stroke-dasharray for a pen: Qt's pattern is in pen widths.
QString dashArray(const QPen& pen)
{
    // Callers leave the attribute out when this is empty, which SVG draws as a solid line.
    if (pen.style() == Qt::SolidLine) {
        return {};
    }
    QStringList parts;
    for (const qreal v : pen.dashPattern()) {
        // SVG counts dashes in user units, so each entry is multiplied by the width: a pattern of
        // 4 and 2 at width 2.5 becomes "10 5".
        parts.append(QString::number(v * pen.widthF(), 'g', 4));
    }
    return parts.join(QLatin1Char(' '));
}

QString num(double v)
{
    // QString::number ignores the user's locale, so the decimal sign is the point that SVG
    // requires. One decimal is kept: 47.52 is written "47.5".
    return QString::number(v, 'f', 1);
}

} // namespace

// One officer's box: portrait, name, number. A click on it selects the officer.
class RelationsNode final : public QGraphicsItem
{
public:
    RelationsNode(const RelationNode& node, QImage thumbnail, std::function<void(int)> clicked)
        : number_(node.number), name_(node.name), custom_(node.custom), empty_(node.empty),
          problem_(!node.problems.empty()), thumbnail_(std::move(thumbnail)),
          clicked_(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
        // Other buttons pass through the box as if it were not there.
        setAcceptedMouseButtons(Qt::LeftButton);
        // The lines keep the default height of 0, so the boxes cover the line ends whatever order
        // the items are added in.
        setZValue(1);
    }

    static QRectF box() { return {0, 0, kNodeWidth, kNodeHeight}; }
    // The room of 3 on each side holds the outer half of the outline, which is 1.5 for the widest
    // pen. rebuild() takes the same 3 off again to get the plain box, so the two must change
    // together.
    QRectF boundingRect() const override { return box().adjusted(-3, -3, 3, 3); }

    void setShown(bool shown)
    {
        if (shown != shown_) {
            shown_ = shown;
            // The state is mirrored in the item's data, where it can be read through QGraphicsItem
            // without knowing this class.
            setData(ItemShown, shown);
            update();
        }
    }
    bool shown() const { return shown_; }

    // What the box shows, for the picture and the SVG alike.
    QColor fill() const
    {
        // The cases are in order of precedence: the selected officer's colour hides the empty and
        // custom ones, and an empty place is white even when it is a custom one.
        if (shown_) {
            return {214, 228, 255};
        }
        if (empty_) {
            return Qt::white;
        }
        return custom_ ? QColor(255, 248, 225) : QColor(233, 238, 245);
    }
    QPen outline() const
    {
        // Selection wins over a problem, and a problem over emptiness, so an empty place with a
        // problem gets a solid red outline; the dashes appear only when neither of the others
        // applies.
        if (shown_) {
            return QPen(kShownColour, 3);
        }
        if (problem_) {
            return QPen(kProblemColour, 1.5);
        }
        QPen pen(QColor(110, 110, 110), 1);
        if (empty_) {
            pen.setStyle(Qt::DashLine);
        }
        return pen;
    }
    // With a picture the text starts at 44, which is 8 past the picture's right edge at 36;
    // without one it moves left to 8.
    double textLeft() const { return thumbnail_.isNull() ? 8 : 8 + kThumbWidth + 6; }
    static QFont nameFont()
    {
        QFont f;
        // Sizes in pixels, not points, keep the text in proportion to the fixed box on every
        // screen, and let svg() write the same number as its font size.
        f.setPixelSize(RelationsWindow::kNamePixels);
        f.setBold(true);
        return f;
    }
    static QFont numberFont()
    {
        QFont f;
        f.setPixelSize(12);
        return f;
    }
    const QString& name() const { return name_; }
    int number() const { return number_; }
    const QImage& thumbnail() const { return thumbnail_; }
    QRectF thumbnailRect() const
    {
        // In the box's own coordinates, 3 from the top: (44 - 38) / 2. svg() shifts it by the
        // node's position.
        return {6, (kNodeHeight - kThumbHeight) / 2, double(kThumbWidth), double(kThumbHeight)};
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(outline());
        painter->setBrush(fill());
        painter->drawRoundedRect(box(), 6, 6);
        if (!thumbnail_.isNull()) {
            painter->drawImage(thumbnailRect(), thumbnail_);
        }
        const double left = textLeft();
        painter->setPen(Qt::black);
        painter->setFont(nameFont());
        // The name has 64 units beside a picture and 100 without one; a longer name is cut with an
        // ellipsis.
        const QRectF nameRect(left, 3, kNodeWidth - left - 4, 21);
        painter->drawText(
            nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont()).elidedText(name_, Qt::ElideRight, int(nameRect.width())));
        painter->setPen(QColor(90, 90, 90));
        painter->setFont(numberFont());
        painter->drawText(QRectF(left, 24, kNodeWidth - left - 4, 17),
                          Qt::AlignLeft | Qt::AlignVCenter, QString::number(number_));
    }

protected:
    // Accepting the press makes this item the mouse grabber, without which the release below would
    // not arrive. It also keeps the view from starting a drag of the whole graph on a box.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override
    {
        // Letting go outside the box cancels the click.
        if (box().contains(event->pos())) {
            clicked_(number_);
        }
    }

private:
    int number_;
    QString name_;
    bool custom_;
    bool empty_;
    bool problem_;
    bool shown_ = false;
    QImage thumbnail_;
    std::function<void(int)> clicked_;
};

namespace {

// One reference: a line or a curve from box to box, an arrow head where the kind has a direction.
class RelationsEdge final : public QGraphicsPathItem
{
public:
    // All points are scene coordinates and the item stays at position (0, 0); svgPath() and
    // arrow() hand them out unchanged, so moving the item would part the SVG from the screen.
    // `control` matters only when `curved` is set.
    RelationsEdge(QPointF start, QPointF control, QPointF end, bool curved, bool arrow,
                  const QPen& pen)
        : start_(start), control_(control), end_(end), curved_(curved)
    {
        QPainterPath path(start);
        if (curved) {
            path.quadTo(control, end);
        } else {
            path.lineTo(end);
        }
        setPath(path);
        setPen(pen);
        if (arrow) {
            // A quadratic curve arrives at its end along the line from the control point, so the
            // head is turned by that and not by the start.
            const QPointF from = curved ? control : start;
            const QPointF d = end - from;
            const double length = std::hypot(d.x(), d.y());
            // Without a length there is no direction to point in; arrow_ then stays empty, and
            // svg() writes no polygon.
            if (length > 0) {
                const QPointF u = d / length;
                const QPointF n(-u.y(), u.x());
                // Tip first, then the two back corners. For a line going straight down they lie 9
                // above the tip and 4.5 to either side.
                arrow_ << end << end - u * kArrowSize + n * (kArrowSize / 2)
                       << end - u * kArrowSize - n * (kArrowSize / 2);
                // As a child of the edge the head is deleted, shown and hidden with it. svg() does
                // not meet it as an edge, and draws it from arrow_ instead.
                auto* head = new QGraphicsPolygonItem(arrow_, this);
                head->setPen(Qt::NoPen);
                head->setBrush(pen.color());
            }
        }
    }

    // The path as SVG's d attribute.
    QString svgPath() const
    {
        QString d = QStringLiteral("M %1 %2 ").arg(num(start_.x()), num(start_.y()));
        if (curved_) {
            d += QStringLiteral("Q %1 %2 %3 %4")
                     .arg(num(control_.x()), num(control_.y()), num(end_.x()), num(end_.y()));
        } else {
            d += QStringLiteral("L %1 %2").arg(num(end_.x()), num(end_.y()));
        }
        return d;
    }
    const QPolygonF& arrow() const { return arrow_; }

private:
    QPointF start_;
    QPointF control_;
    QPointF end_;
    bool curved_;
    QPolygonF arrow_;
};

// The wheel zooms about the pointer; a drag on the background pans.
class RelationsView final : public QGraphicsView
{
public:
    RelationsView(QGraphicsScene* scene, QWidget* parent, std::function<void(double)> zoom)
        : QGraphicsView(scene, parent), zoom_(std::move(zoom))
    {
        setDragMode(QGraphicsView::ScrollHandDrag);
        // This anchor is what makes the scale() call in zoomBy keep the scene point under the
        // pointer in place.
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        setResizeAnchor(QGraphicsView::AnchorViewCenter);
        setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                       QPainter::SmoothPixmapTransform);
        setBackgroundBrush(Qt::white);
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const int steps = event->angleDelta().y();
        if (steps != 0) {
            // The power makes equal turns up and down cancel out, and lets fine touchpad steps add
            // up to the same zoom as coarse ones. A usual wheel notch of 120 gives 1.0015^120,
            // about 1.2.
            zoom_(std::pow(1.0015, steps));
        }
        // Taken even without a vertical step, and never passed to QGraphicsView, which would
        // scroll.
        event->accept();
    }

private:
    std::function<void(double)> zoom_;
};

} // namespace

// The buttons, shortcuts, check boxes and box clicks all run their work through here, since Qt
// does not support an exception leaving a slot. New controls should do the same.
template <class Handler>
void RelationsWindow::handle(Handler&& handler)
{
    guarded(dialogs_, this, std::forward<Handler>(handler));
}

// Builds the controls and sizes the window but draws nothing: the scene is empty until the first
// rebuild(). Qt::Window gives it a frame of its own although it has a parent.
RelationsWindow::RelationsWindow(Dialogs& dialogs, Source source, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), source_(std::move(source))
{
    setObjectName(QStringLiteral("RelationsWindow"));
    setWindowTitle(QStringLiteral("关系图"));
    buildControls();
    // Sized to the screen it opens on, the whole graph zoomed to fit when it is first shown.
    const QScreen* screen = parent ? parent->screen() : nullptr;
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        const QRect avail = screen->availableGeometry();
        resize(avail.width() * 9 / 10, avail.height() * 9 / 10);
        // Must follow resize(), because rect() is the window's new size here.
        move(avail.center() - rect().center());
    }
}

RelationsWindow::~RelationsWindow() = default;

// The one source of each kind's look: the legend samples, the lines on the scene and, through the
// edges' pens, the SVG all take it from here.
QPen RelationsWindow::kindPen(Relation kind)
{
    switch (kind) {
    case Relation::Parent:
        return QPen(QColor(40, 70, 160), 2, Qt::SolidLine);
    case Relation::Spouse:
        return QPen(QColor(200, 60, 140), 3, Qt::SolidLine);
    case Relation::Sworn:
        return QPen(QColor(30, 140, 60), 2, Qt::DashDotLine);
    case Relation::Compatible:
        return QPen(QColor(220, 130, 0), 2, Qt::DotLine);
    case Relation::Liked:
        return QPen(QColor(0, 150, 160), 1.3, Qt::SolidLine);
    case Relation::Disliked:
        return QPen(QColor(110, 70, 40), 1.5, Qt::DashDotDotLine);
    }
    return {};
}

// Replaces the kind's pen on a line with a problem, so such a line no longer shows its kind by
// colour; the tooltip still names it.
QPen RelationsWindow::problemPen()
{
    return QPen(kProblemColour, 2.5, Qt::DashLine);
}

void RelationsWindow::buildControls()
{
    scene_ = new QGraphicsScene(this);
    view_ = new RelationsView(scene_, this, [this](double f) { zoomBy(f); });
    view_->setObjectName(QStringLiteral("RelationsView"));

    auto* legend = new QHBoxLayout;
    const auto sample = [](const QPen& pen) {
        QPixmap icon(36, 14);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
        p.drawLine(QPointF(2, 7), QPointF(34, 7));
        return QIcon(icon);
    };
    for (const RelationKind& k : kRelationKinds) {
        auto* box = new QCheckBox(k.label.toString(), this);
        box->setObjectName(QStringLiteral("Kind_") + QLatin1String(k.key.data(), k.key.size()));
        box->setIcon(sample(kindPen(k.kind)));
        box->setIconSize(QSize(36, 14));
        // Set before the signal is connected, so that building the row does not run showKind.
        box->setChecked(true);
        box->setToolTip(k.symmetric ? QStringLiteral("%1：两人之间").arg(k.label)
                                    : QStringLiteral("%1：箭头指向所指的武将").arg(k.label));
        connect(box, &QCheckBox::toggled, this,
                [this, kind = k.kind](bool on) { handle([&] { showKind(kind, on); }); });
        // Indexed by the enum's value. rebuild() reads the boxes back from here, so a kind that
        // was switched off stays hidden when the lines are made anew.
        kindBoxes_[std::size_t(k.kind)] = box;
        legend->addWidget(box);
    }
    auto* problem = new QLabel(this);
    problem->setPixmap(sample(problemPen()).pixmap(36, 14));
    legend->addSpacing(8);
    legend->addWidget(problem);
    auto* problemText = new QLabel(QStringLiteral("有提醒"), this);
    problemText->setToolTip(QStringLiteral("检查发现问题的关系：指向它可看到说明"));
    legend->addWidget(problemText);
    // The stretch pushes the buttons added below to the right end of the legend's row.
    legend->addStretch(1);

    // Makes a button at the end of the legend's row. The slot is copied into the connection, so a
    // lambda passed here may be a temporary.
    const auto button = [this, legend](const QString& name, const QString& text, const QString& tip,
                                       auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, slot] { handle(slot); });
        legend->addWidget(b);
        return b;
    };
    // 1.25 and 0.8 are each other's inverse, so one step in and one step out return to the same
    // scale. The shortcuts below use the same pair.
    button(QStringLiteral("ZoomInButton"), QStringLiteral("放大"), QStringLiteral("Ctrl++"),
           [this] { zoomBy(1.25); });
    button(QStringLiteral("ZoomOutButton"), QStringLiteral("缩小"), QStringLiteral("Ctrl+-"),
           [this] { zoomBy(0.8); });
    button(QStringLiteral("FitButton"), QStringLiteral("适合窗口"), QStringLiteral("Ctrl+0"),
           [this] { fitToView(); });
    button(QStringLiteral("ExportButton"), QStringLiteral("导出图片…"),
           QStringLiteral("保存为 PNG 或 SVG 图片"), [this] { exportImage(); });

    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, [this, slot] { handle(slot); });
    };
    // Ctrl+= as well: on most keyboards "+" is Shift+"=".
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        shortcut(keys, [this] { zoomBy(1.25); });
    }
    shortcut(QKeySequence(QKeySequence::ZoomOut), [this] { zoomBy(0.8); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { fitToView(); });

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("RelationsSummary"));
    auto* layout = new QVBoxLayout(this);
    // The graph gets what room there is.
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(legend);
    layout->addWidget(view_, 1);
    layout->addWidget(summary_);
}

// Gives the officer's picture at box size, or a null image, which leaves the box without one.
// Pictures are kept by portrait number for one archive path, so repeated rebuilds do not read the
// archive again.
QImage RelationsWindow::thumbnail(int portraitNumber)
{
    const QString path = source_.archivePath ? source_.archivePath() : QString();
    // A changed path invalidates the pictures and also the failure mark, so this has to come
    // before both are consulted.
    if (path != thumbnailArchive_) {
        thumbnailArchive_ = path;
        thumbnails_.clear();
        archiveFailed_ = false;
    }
    // After one failed read the rest of the boxes go without pictures too, even those already
    // kept, until the path changes.
    if (path.isEmpty() || archiveFailed_) {
        return {};
    }
    const auto cached = thumbnails_.find(portraitNumber);
    if (cached != thumbnails_.end()) {
        return cached->second;
    }
    QImage image;
    try {
        const ShownPortrait shown = portraitToShow(path, source_.portraitIndex, portraitNumber);
        // A portrait that resolves to the placeholder leaves the image null, and that result is
        // kept as well, so it is not looked up again.
        if (shown.kind != ShowKind::Placeholder) {
            image = toImage(shown.pixels)
                        .scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
        }
    } catch (const std::exception&) {
        // An archive that does not read leaves the boxes without pictures; trying it again for
        // every officer would only be slow.
        archiveFailed_ = true;
    }
    thumbnails_.emplace(portraitNumber, image);
    return image;
}

// Tries each grid width in turn, works out the scale at which the whole graph would fit the view,
// and returns the width with the largest. It runs a full layout for each width, which is why the
// range is bounded.
int RelationsWindow::bestLayoutWidth(const RelationGraph& g) const
{
    // Before the window is shown the viewport has no real size yet; the window's size less 24 by
    // 90 for margins, legend and summary stands in for it.
    QSizeF room =
        view_->isVisible() ? QSizeF(view_->viewport()->size()) : QSizeF(size() - QSize(24, 90));
    // The lower limit keeps the room positive, so the scales below stay above zero and can be
    // compared.
    room = room.expandedTo(QSizeF(200, 150));
    int best = kLayoutWidth;
    double bestScale = 0;
    // Wider grids than the officers need change nothing.
    const int widest = std::clamp(int(g.nodes.size()), kLayoutWidth, 48);
    for (int width = kLayoutWidth; width <= widest; ++width) {
        double columns = 0;
        double rows = 0;
        for (const QPointF& p : layoutRelations(g, width)) {
            columns = std::max(columns, p.x());
            rows = std::max(rows, p.y());
        }
        // Positions count from 0, so the last column adds a whole box: 9 as the largest x gives 9
        // * 132 + 112 + 28 = 1328. In a room 1328 wide that is a scale of 1, if the height allows
        // it.
        const double w = columns * kPitchX + kNodeWidth + 2 * kMargin;
        const double h = rows * kPitchY + kNodeHeight + 2 * kMargin;
        // Past the largest fit a box gets no easier to read.
        const double scale = std::min({room.width() / w, room.height() / h, kFitMaxScale});
        // Only a real gain counts, so among equal widths the narrowest is kept and rounding noise
        // cannot switch it.
        if (scale > bestScale + 1e-9) {
            bestScale = scale;
            best = width;
        }
    }
    return best;
}

// Draws the whole graph anew from the present file: boxes first, since the lines are cut at their
// borders, then lines, then scene size, summary and selection. The kind filter and, after the
// first time, the zoom are left as the user set them.
void RelationsWindow::rebuild()
{
    const OfficerFile& file = source_.file();
    graph_ = relationGraph(file, source_.tables, officerProblems(file, source_.tables));
    layoutWidth_ = bestLayoutWidth(graph_);
    // places[i] belongs to graph_.nodes[i]; it must be computed from the same graph and width.
    const std::vector<QPointF> places = layoutRelations(graph_, layoutWidth_);

    // clear() deletes the items, so the pointers in nodes_ dangle until it is emptied on the next
    // line; nothing may use them in between.
    scene_->clear();
    nodes_.clear();
    std::map<int, QRectF> boxes;
    for (std::size_t i = 0; i < graph_.nodes.size(); ++i) {
        const RelationNode& n = graph_.nodes[i];
        QImage thumb;
        // Only a filled custom place has its portrait number read from the officer's record; the
        // other boxes show text alone.
        if (n.custom && !n.empty) {
            thumb = thumbnail(readU16(file.record(slotOfOfficer(n.number)), portrait));
        }
        auto* item = new RelationsNode(
            n, thumb, [this](int number) { handle([&] { emit officerClicked(number); }); });
        item->setPos(places[i].x() * kPitchX, places[i].y() * kPitchY);
        // These tags let showKind, svg() and other readers tell items apart and find their
        // officers without the item classes.
        item->setData(ItemIs, int(RelationsItem::Node));
        item->setData(ItemNumber, n.number);
        item->setData(ItemProblems, int(n.problems.size()));
        item->setData(ItemPortrait, !thumb.isNull());
        item->setData(ItemShown, false);
        QString tip = numbered(n);
        if (!n.custom) {
            tip += QStringLiteral("（游戏自带武将）");
        } else if (n.empty) {
            tip += QStringLiteral("（空位，没有武将）");
        } else if (n.birthYear >= 0) {
            tip += QStringLiteral("，%1 年生").arg(n.birthYear);
        }
        if (!n.problems.empty()) {
            tip += QLatin1Char('\n') + problemLines(graph_, n.problems);
        }
        item->setToolTip(tip);
        scene_->addItem(item);
        nodes_[n.number] = item;
        // The plain box in scene coordinates, with the 3 of boundingRect() removed. It has to be
        // taken after setPos.
        boxes[n.number] = item->sceneBoundingRect().adjusted(3, 3, -3, -3);
    }

    // Lines between the same two officers bend apart; a line along a row that would cross the
    // boxes between its ends bows over them.
    std::map<std::pair<int, int>, std::vector<std::size_t>> between;
    for (std::size_t i = 0; i < graph_.edges.size(); ++i) {
        const RelationEdge& e = graph_.edges[i];
        // The smaller number goes first, so a line from 5 to 9 and one from 9 to 5 fall in the
        // same group and are spread together.
        between[{std::min(e.from, e.to), std::max(e.from, e.to)}].push_back(i);
    }
    for (const auto& [pair, edges] : between) {
        for (std::size_t k = 0; k < edges.size(); ++k) {
            const RelationEdge& e = graph_.edges[edges[k]];
            const RelationKind& kind = relationKind(e.kind);
            // at() throws if a line names an officer without a box, so both ends of every edge
            // must be among graph_.nodes.
            const QRectF a = boxes.at(e.from);
            const QRectF b = boxes.at(e.to);
            // The bend is measured on the pair's own direction, so both lines of a pair part.
            const QPointF lo = boxes.at(pair.first).center();
            const QPointF hi = boxes.at(pair.second).center();
            const QPointF d = hi - lo;
            const double length = std::hypot(d.x(), d.y());
            // Two equal centres, as in a line from an officer to himself, have no direction; a
            // fixed one avoids dividing by zero.
            const QPointF normal = length > 0 ? QPointF(-d.y(), d.x()) / length : QPointF(0, -1);
            // Spreads the group evenly about the straight line, 22 apart: one line gets 0, two get
            // -11 and 11, three get -22, 0 and 22.
            double bend = (double(k) - double(edges.size() - 1) / 2) * 22;
            // More than 1.5 pitches apart in one row means at least one column lies between. Two
            // columns, 264, add 264 * 0.18 = 47.5; the 90 is reached from 500 on. Scene y grows
            // downwards, so the sign is picked to bow upwards whichever way the normal points.
            if (std::abs(d.y()) < 1 && std::abs(d.x()) > kPitchX * 1.5) {
                bend += std::min(std::abs(d.x()) * 0.18, 90.0) * (normal.y() < 0 ? 1 : -1);
            }
            // A quadratic curve passes halfway between its chord's middle and its control point,
            // so the control goes out twice as far as the line should bend.
            QPointF control = (a.center() + b.center()) / 2 + normal * (2 * bend);
            bool curved = bend != 0;
            // A curve leaves its box towards the control point, a straight line towards the other
            // box, so each meets the border where it is seen to.
            QPointF start = border(a, curved ? control : b.center());
            QPointF end = border(b, curved ? control : a.center());
            if (e.from == e.to) {
                // An officer who names himself: a loop over his box, else it would hide inside.
                const double spread = 18 + 8 * double(k);
                // Start and end sit on the top edge, 18 to either side for the first loop and 8
                // more for each further one, so several loops nest. The first control point is 48
                // up, which puts the curve's top 24 above the box.
                start = QPointF(a.center().x() - spread, a.top());
                end = QPointF(a.center().x() + spread, a.top());
                control = QPointF(a.center().x(), a.top() - 2 * (24 + 8 * double(k)));
                curved = true;
            }
            const bool problem = !e.problems.empty();
            auto* item = new RelationsEdge(start, control, end, curved, !kind.symmetric,
                                           problem ? problemPen() : kindPen(e.kind));
            item->setData(ItemIs, int(RelationsItem::Edge));
            item->setData(ItemFrom, e.from);
            item->setData(ItemTo, e.to);
            item->setData(ItemKind, int(e.kind));
            item->setData(ItemProblems, int(e.problems.size()));
            const RelationNode* from = graph_.node(e.from);
            const RelationNode* to = graph_.node(e.to);
            QString tip =
                QStringLiteral("%1：%2 %3 %4")
                    .arg(kind.label, numbered(*from),
                         kind.symmetric ? QStringLiteral("—") : QStringLiteral("→"), numbered(*to));
            if (problem) {
                tip += QLatin1Char('\n') + problemLines(graph_, e.problems);
            }
            item->setToolTip(tip);
            // The new lines take over the legend's present state.
            item->setVisible(kindBoxes_[std::size_t(e.kind)]->isChecked());
            scene_->addItem(item);
        }
    }
    // Set explicitly because a scene's automatic rectangle grows but never shrinks, and an
    // earlier, larger graph would leave blank space. With no items the margins still give 28 by
    // 28, so fitting and export have a size to work with.
    scene_->setSceneRect(
        scene_->itemsBoundingRect().adjusted(-kMargin, -kMargin, kMargin, kMargin));

    std::size_t problems = 0;
    for (const RelationEdge& e : graph_.edges) {
        // Counts lines that have a problem, not problems: a line with three adds one.
        problems += e.problems.empty() ? 0 : 1;
    }
    summary_->setText(
        graph_.nodes.empty()
            ? QStringLiteral("没有已命名的新武将")
            : QStringLiteral("%1 位武将，%2 条关系，其中 %3 条有提醒。点击武将可在主窗口中选中；"
                             "滚轮缩放，拖动平移。")
                  .arg(graph_.nodes.size())
                  .arg(graph_.edges.size())
                  .arg(problems));
    // The boxes are new and unmarked, so the remembered officer is marked again.
    setShownOfficer(shown_);
    // Fitted only the first time; later rebuilds keep the zoom the user has chosen.
    if (!built_) {
        built_ = true;
        fitToView();
    }
}

void RelationsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A graph built while the window was hidden was fitted to a viewport without its final size,
    // so it is fitted once more when shown. Later showings keep the zoom.
    if (!fittedOnShow_ && built_) {
        fittedOnShow_ = true;
        fitToView();
    }
}

QGraphicsItem* RelationsWindow::nodeItem(int number) const
{
    const auto it = nodes_.find(number);
    return it != nodes_.end() ? it->second : nullptr;
}

// Moves the mark from the old officer's box to the new one's; no number just removes it. A number
// without a box is remembered all the same, so a later rebuild() that brings the box also marks
// it.
void RelationsWindow::setShownOfficer(std::optional<int> number)
{
    if (shown_ && nodes_.count(*shown_)) {
        nodes_.at(*shown_)->setShown(false);
    }
    shown_ = number;
    if (number && nodes_.count(*number)) {
        RelationsNode* node = nodes_.at(*number);
        node->setShown(true);
        // Scrolling has a point only in a view on screen; 40 is the room kept around the box.
        if (isVisible()) {
            view_->ensureVisible(node, 40, 40);
        }
    }
}

void RelationsWindow::showKind(Relation kind, bool shown)
{
    // items() lists hidden items too, which is how a kind that was switched off is found again.
    for (QGraphicsItem* item : scene_->items()) {
        if (item->data(ItemIs).toInt() == int(RelationsItem::Edge) &&
            item->data(ItemKind).toInt() == int(kind)) {
            item->setVisible(shown);
        }
    }
}

// Replaces the zoom by the one that shows the whole scene. The view is scaled equally on both axes
// and not rotated, so m11() is its scale here and in zoomBy.
void RelationsWindow::fitToView()
{
    view_->fitInView(scene_->sceneRect(), Qt::KeepAspectRatio);
    // A small graph is enlarged a little, not blown up to the window.
    if (view_->transform().m11() > kFitMaxScale) {
        view_->setTransform(QTransform::fromScale(kFitMaxScale, kFitMaxScale));
        view_->centerOn(scene_->sceneRect().center());
    }
}

void RelationsWindow::zoomBy(double factor)
{
    const double now = view_->transform().m11();
    // The limit applies to the resulting scale, and the view is then scaled by what is still
    // allowed: at 5 a factor of 1.25 is cut to 6, a step of 1.2, and at 6 the step is 1.
    const double next = std::clamp(now * factor, kMinScale, kMaxScale);
    view_->scale(next / now, next / now);
}

void RelationsWindow::exportImage()
{
    if (exportFolder_.isEmpty()) {
        exportFolder_ = QDir::homePath();
    }
    const std::optional<QString> path =
        dialogs_.saveFile(this, QDir(exportFolder_).filePath(QStringLiteral("关系图.png")),
                          QStringLiteral("PNG 图片 (*.png);;SVG 图片 (*.svg)"));
    // No path means the dialog was cancelled.
    if (!path) {
        return;
    }
    // Remembered before writing, so the next export starts in this folder even if this one fails.
    exportFolder_ = QFileInfo(*path).absolutePath();
    // The file name's ending decides the format, not the filter picked in the dialog; a name with
    // any other ending, or none, gets a PNG.
    if (path->endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        writeSvg(*path);
    } else {
        writePng(*path);
    }
}

namespace {

void writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed
    // export leaves an existing file as it was. Any step that fails ends in an IoError with the
    // path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw IoError(file.errorString(), path);
    }
}

} // namespace

// Paints the whole scene at one pixel per scene unit, whatever the view's zoom and scroll
// position. Hidden kinds are left out and the selected officer keeps his mark.
QImage RelationsWindow::image() const
{
    const QRectF source = scene_->sceneRect();
    QImage out(source.size().toSize(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The scene rectangle usually begins at negative coordinates because of the margin, so it is
    // mapped to the picture's corner at (0, 0).
    scene_->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    return out;
}

void RelationsWindow::writePng(const QString& path) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image().save(&buffer, "PNG");
    writeWhole(path, bytes);
}

void RelationsWindow::writeSvg(const QString& path) const
{
    writeWhole(path, svg());
}

// Writes the scene as an SVG document in scene coordinates. Colours, pens and geometry come from
// the items themselves, but the text positions and corner radius repeat numbers from
// RelationsNode::paint, so a change there has to be made here too.
QByteArray RelationsWindow::svg() const
{
    const QRectF r = scene_->sceneRect();
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("width"), num(r.width()));
    xml.writeAttribute(QStringLiteral("height"), num(r.height()));
    // The viewBox carries the scene's origin, so the negative coordinates of the margin need no
    // shifting.
    xml.writeAttribute(
        QStringLiteral("viewBox"),
        QStringLiteral("%1 %2 %3 %4").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height())));
    // Attributes written after writeEmptyElement go to that element, which closes by itself when
    // the next one begins; only writeStartElement needs a matching end.
    xml.writeEmptyElement(QStringLiteral("rect"));
    xml.writeAttribute(QStringLiteral("x"), num(r.x()));
    xml.writeAttribute(QStringLiteral("y"), num(r.y()));
    xml.writeAttribute(QStringLiteral("width"), num(r.width()));
    xml.writeAttribute(QStringLiteral("height"), num(r.height()));
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("white"));

    // Lines first, so the boxes lie over their ends as on the screen; the hidden kinds are left
    // out as they are on the screen.
    const QList<QGraphicsItem*> items = scene_->items(Qt::AscendingOrder);
    for (const QGraphicsItem* item : items) {
        // The cast gives null for boxes and arrow heads; the boxes follow in their own loop.
        const auto* edge = dynamic_cast<const RelationsEdge*>(item);
        if (!edge || !edge->isVisible()) {
            continue;
        }
        const RelationKind& kind = relationKind(Relation(edge->data(ItemKind).toInt()));
        const QPen pen = edge->pen();
        xml.writeStartElement(QStringLiteral("g"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("edge"));
        xml.writeAttribute(QStringLiteral("data-kind"),
                           QString::fromLatin1(kind.key.data(), qsizetype(kind.key.size())));
        xml.writeAttribute(QStringLiteral("data-from"), edge->data(ItemFrom).toString());
        xml.writeAttribute(QStringLiteral("data-to"), edge->data(ItemTo).toString());
        // SVG viewers show a group's title as a tooltip, which carries over the text seen on the
        // screen.
        xml.writeTextElement(QStringLiteral("title"), edge->toolTip());
        xml.writeEmptyElement(QStringLiteral("path"));
        xml.writeAttribute(QStringLiteral("d"), edge->svgPath());
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        xml.writeAttribute(QStringLiteral("stroke"), pen.color().name());
        xml.writeAttribute(QStringLiteral("stroke-width"), num(pen.widthF()));
        if (const QString dash = dashArray(pen); !dash.isEmpty()) {
            xml.writeAttribute(QStringLiteral("stroke-dasharray"), dash);
        }
        if (!edge->arrow().isEmpty()) {
            QStringList points;
            for (const QPointF& p : edge->arrow()) {
                points.append(num(p.x()) + QLatin1Char(',') + num(p.y()));
            }
            xml.writeEmptyElement(QStringLiteral("polygon"));
            xml.writeAttribute(QStringLiteral("points"), points.join(QLatin1Char(' ')));
            xml.writeAttribute(QStringLiteral("fill"), pen.color().name());
        }
        xml.writeEndElement();
    }
    for (const auto& [number, node] : nodes_) {
        const QPointF at = node->pos();
        const QPen outline = node->outline();
        xml.writeStartElement(QStringLiteral("g"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("node"));
        xml.writeAttribute(QStringLiteral("data-number"), QString::number(number));
        xml.writeTextElement(QStringLiteral("title"), node->toolTip());
        xml.writeEmptyElement(QStringLiteral("rect"));
        xml.writeAttribute(QStringLiteral("x"), num(at.x()));
        xml.writeAttribute(QStringLiteral("y"), num(at.y()));
        xml.writeAttribute(QStringLiteral("width"), num(kNodeWidth));
        xml.writeAttribute(QStringLiteral("height"), num(kNodeHeight));
        xml.writeAttribute(QStringLiteral("rx"), QStringLiteral("6"));
        xml.writeAttribute(QStringLiteral("fill"), node->fill().name());
        xml.writeAttribute(QStringLiteral("stroke"), outline.color().name());
        xml.writeAttribute(QStringLiteral("stroke-width"), num(outline.widthF()));
        if (const QString dash = dashArray(outline); !dash.isEmpty()) {
            xml.writeAttribute(QStringLiteral("stroke-dasharray"), dash);
        }
        // The picture is embedded as base64 PNG data, so the SVG needs no files beside it.
        if (!node->thumbnail().isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            node->thumbnail().save(&buffer, "PNG");
            const QRectF t = node->thumbnailRect().translated(at);
            xml.writeEmptyElement(QStringLiteral("image"));
            xml.writeAttribute(QStringLiteral("x"), num(t.x()));
            xml.writeAttribute(QStringLiteral("y"), num(t.y()));
            xml.writeAttribute(QStringLiteral("width"), num(t.width()));
            xml.writeAttribute(QStringLiteral("height"), num(t.height()));
            xml.writeAttribute(QStringLiteral("href"), QStringLiteral("data:image/png;base64,") +
                                                           QString::fromLatin1(png.toBase64()));
        }
        const double left = at.x() + node->textLeft();
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeAttribute(QStringLiteral("x"), num(left));
        // SVG places text by its baseline, while paint() centres it in a rectangle: 20 lies near
        // the foot of the name's band from 3 to 24, and 38 near that of the number's band from 24
        // to 41.
        xml.writeAttribute(QStringLiteral("y"), num(at.y() + 20));
        xml.writeAttribute(QStringLiteral("font-size"), QString::number(kNamePixels));
        xml.writeAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
        xml.writeCharacters(node->name());
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeAttribute(QStringLiteral("x"), num(left));
        xml.writeAttribute(QStringLiteral("y"), num(at.y() + 38));
        xml.writeAttribute(QStringLiteral("font-size"), QStringLiteral("12"));
        // The same grey as paint() uses for the number: 90 is 5a in hexadecimal. The size of 12
        // repeats numberFont().
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("#5a5a5a"));
        xml.writeCharacters(QString::number(number));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace veltrane
