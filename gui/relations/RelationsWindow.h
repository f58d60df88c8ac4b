// 关系图: the named custom officers and every officer they refer to as boxes, their references as
// lines, one style and colour per kind, with the check's problems in red on the lines they concern.
// The main window owns it, rebuilds it when the records change, tells it which officer it shows
// and hears which box was clicked. The picture goes out as PNG or as SVG we write ourselves.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QPen>
#include <QString>
#include <QWidget>

#include "core/document/Relations.h"
#include "core/game/PortraitArchive.h"

class QCheckBox;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;

namespace veltrane {

class CodeTables;
class Dialogs;
class OfficerFile;
class RelationsNode;

// What each item of the scene carries (QGraphicsItem::data), so the drawing can be read as data.
enum RelationsItemData : int {
    ItemIs = 0,     // RelationsItem
    ItemNumber = 1, // a node's officer number
    ItemFrom = 2,   // an edge's officer numbers, as in RelationEdge
    ItemTo = 3,
    ItemKind = 4,     // an edge's Relation, as int
    ItemProblems = 5, // an edge's or node's problem count
    ItemPortrait = 6, // a node: whether it shows a portrait
    ItemShown = 7,    // a node: whether it is the officer the main window shows
};
enum class RelationsItem : int { Node = 1, Edge = 2 };

class RelationsWindow : public QWidget
{
    Q_OBJECT

public:
    // The officers' names at scale 1; the rest of a box is sized around them.
    static constexpr int kNamePixels = 16;

    struct Source
    {
        std::function<const OfficerFile&()> file; // the records in memory now
        const CodeTables& tables;
        std::function<QString()> archivePath; // empty: no game folder, so no portraits
        const PortraitIndex& portraitIndex;
    };

    RelationsWindow(Dialogs& dialogs, Source source, QWidget* parent = nullptr);
    ~RelationsWindow() override;

    // Draws the graph of the records now, keeping the zoom and the kinds shown.
    void rebuild();
    // Highlights the officer the main window shows (none: nothing) and scrolls to its box.
    void setShownOfficer(std::optional<int> number);
    std::optional<int> shownOfficer() const { return shown_; }

    // The whole graph in the view.
    void fitToView();
    void zoomBy(double factor);
    // 导出图片…: asks for a file and writes PNG or SVG by the type chosen.
    void exportImage();
    // Throw IoError when the file cannot be written.
    void writePng(const QString& path) const;
    void writeSvg(const QString& path) const;
    QImage image() const;
    QByteArray svg() const;

    QGraphicsScene* scene() const { return scene_; }
    QGraphicsView* view() const { return view_; }
    QCheckBox* kindBox(Relation kind) const { return kindBoxes_[std::size_t(kind)]; }
    // The box of officer `number`, or null.
    QGraphicsItem* nodeItem(int number) const;
    const RelationGraph& graph() const { return graph_; }
    // The grid width the last rebuild chose for the window's shape.
    int layoutWidth() const { return layoutWidth_; }

    static QPen kindPen(Relation kind);
    static QPen problemPen();

signals:
    void officerClicked(int number);

protected:
    void showEvent(QShowEvent* event) override;

private:
    template <class Handler>
    void handle(Handler&& handler);
    void buildControls();
    void showKind(Relation kind, bool shown);
    // The portrait of a custom officer as its box shows it; null when there is none to show.
    QImage thumbnail(int portraitNumber);
    // The grid width whose picture fits the view's shape at the largest scale.
    int bestLayoutWidth(const RelationGraph& g) const;

    Dialogs& dialogs_;
    Source source_;
    QGraphicsScene* scene_ = nullptr;
    QGraphicsView* view_ = nullptr;
    QLabel* summary_ = nullptr;
    std::array<QCheckBox*, std::size(kRelationKinds)> kindBoxes_{};
    RelationGraph graph_;
    std::map<int, RelationsNode*> nodes_;
    std::optional<int> shown_;
    int layoutWidth_ = kLayoutWidth;
    bool built_ = false;
    bool fittedOnShow_ = false; // the view has its real size only once shown
    QString exportFolder_;
    // Thumbnails by portrait number, for the archive they were read from.
    QString thumbnailArchive_;
    std::map<int, QImage> thumbnails_;
    bool archiveFailed_ = false;
};

} // namespace veltrane
