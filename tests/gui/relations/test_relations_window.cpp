// The relations window on a small family: its boxes and lines as data, the generations from top
// to bottom, the kinds hidden and shown, the portraits, and the PNG and SVG it exports.
#include <map>
#include <set>
#include <tuple>

#include <QCheckBox>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "core/game/PortraitArchive.h"
#include "gui/relations/RelationsWindow.h"
#include "support/CodeTableFixtures.h"
#include "support/PortraitFixtures.h"
#include "support/RelationFixtures.h"
#include "support/ScriptedDialogs.h"

using namespace veltrane;

namespace {

using EdgeKey = std::tuple<Relation, int, int>;

// Keeps the data a RelationsWindow reads together with the window itself. The window is given
// lambdas that capture this object, so it must stay at the address it was built at. The tests read
// the scene back through items() and edges(), from the data its items carry.
struct Window
{
    explicit Window(OfficerFile f, QString archive = {})
        : file(std::move(f)), archivePath(std::move(archive)),
          window(dialogs, {[this]() -> const OfficerFile& { return file; }, test::shippedTables(),
                           [this] { return archivePath; }, index})
    {
        // exists() is false for an empty path and for a missing file, and the index then stays as
        // default-constructed. The window was handed the index before this scan, so the drawing
        // has to come after it.
        if (QFileInfo::exists(archivePath)) {
            index = scanPortraitIndex(archivePath);
        }
        window.rebuild();
    }

    // Selects by the ItemIs tag, from the bottom of the stacking order up; empty when nothing
    // matches. The scene owns the items, so fetch them again after a rebuild instead of keeping
    // the pointers.
    std::vector<QGraphicsItem*> items(RelationsItem is) const
    {
        std::vector<QGraphicsItem*> out;
        for (QGraphicsItem* item : window.scene()->items(Qt::AscendingOrder)) {
            if (item->data(ItemIs).toInt() == int(is)) {
                out.push_back(item);
            }
        }
        return out;
    }
    // A multiset, so a line drawn twice fails the comparison where a set would hide it. With
    // visibleOnly the items' own visibility decides, which does not need the window to be on
    // screen.
    std::multiset<EdgeKey> edges(bool visibleOnly) const
    {
        std::multiset<EdgeKey> out;
        for (const QGraphicsItem* e : items(RelationsItem::Edge)) {
            if (!visibleOnly || e->isVisible()) {
                out.emplace(Relation(e->data(ItemKind).toInt()), e->data(ItemFrom).toInt(),
                            e->data(ItemTo).toInt());
            }
        }
        return out;
    }

    QPushButton* exportButton() const
    {
        return window.findChild<QPushButton*>(QStringLiteral("ExportButton"));
    }

    // Declared ahead of window: members are built in this order and destroyed in reverse, so what
    // the window refers to exists before it and outlives it.
    OfficerFile file;
    QString archivePath;
    PortraitIndex index;
    test::ScriptedDialogs dialogs;
    RelationsWindow window;
};

// Kind, from, to. A Parent line runs from parent to child, so 852 has two, from 850 and 851. The
// marriage stands once; an extra line from 851 back to 850 would fail the comparisons.
const std::multiset<EdgeKey> kFamilyEdges{
    {Relation::Spouse, 850, 851}, {Relation::Liked, 851, 854},      {Relation::Parent, 850, 852},
    {Relation::Parent, 851, 852}, {Relation::Compatible, 852, 854}, {Relation::Parent, 852, 853},
    {Relation::Parent, 17, 853},  {Relation::Sworn, 854, 850},      {Relation::Disliked, 854, 860},
};

} // namespace

TEST(RelationsWindow, DrawsEveryOfficerAndReferenceOfTheFamily)
{
    Window w(test::relationsFamily(test::shippedTables()));

    std::set<int> numbers;
    for (const QGraphicsItem* n : w.items(RelationsItem::Node)) {
        numbers.insert(n->data(ItemNumber).toInt());
    }
    // 17 and 860 belong here because the family refers to them: 17 as a parent of 853, 860 as the
    // officer 854 dislikes.
    EXPECT_EQ(numbers, (std::set<int>{17, 850, 851, 852, 853, 854, 860}));
    EXPECT_TRUE(w.window.nodeItem(17)->toolTip().contains(QStringLiteral("游戏自带")));
    EXPECT_TRUE(w.window.nodeItem(860)->toolTip().contains(QStringLiteral("空位")));
    EXPECT_EQ(w.edges(false), kFamilyEdges);

    // One look per kind; the problems (the one-sided sworn brother and compatibility, the empty
    // slot) in red and dashed with their text to point at, whatever their kind.
    std::set<std::tuple<QRgb, int, double>> looks;
    for (const RelationKind& k : kRelationKinds) {
        const QPen pen = RelationsWindow::kindPen(k.kind);
        // Equal looks fall together in the set, so its size reaches the number of kinds only if no
        // two kinds share colour, style and width.
        looks.emplace(pen.color().rgb(), int(pen.style()), pen.widthF());
    }
    EXPECT_EQ(looks.size(), std::size(kRelationKinds));
    for (const QGraphicsItem* e : w.items(RelationsItem::Edge)) {
        const auto kind = Relation(e->data(ItemKind).toInt());
        const int from = e->data(ItemFrom).toInt();
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(relationKind(kind).label).arg(from).toStdString());
        // Kind and starting officer are enough to pick these three lines. The Liked line from 851
        // to 854 touches 854 too but must keep its kind's look.
        const bool problem = (kind == Relation::Sworn && from == 854) ||
                             (kind == Relation::Compatible && from == 852) ||
                             (kind == Relation::Disliked && from == 854);
        EXPECT_EQ(e->data(ItemProblems).toInt() > 0, problem);
        const QPen pen = static_cast<const QGraphicsPathItem*>(e)->pen();
        const QPen wanted =
            problem ? RelationsWindow::problemPen() : RelationsWindow::kindPen(kind);
        EXPECT_EQ(pen.color(), wanted.color());
        EXPECT_EQ(pen.style(), wanted.style());
        EXPECT_EQ(e->toolTip().contains(QStringLiteral("韩烈")),
                  from == 854 || e->data(ItemTo) == 854);
        if (problem) {
            EXPECT_EQ(pen.style(), Qt::DashLine);
            EXPECT_GE(e->toolTip().count(QLatin1Char('\n')), 1) << "the problem's text";
        }
    }
}

TEST(RelationsWindow, AnOfficerWhoNamesHimselfGetsALoopOverHisBox)
{
    OfficerFile file = test::relationsFamily(test::shippedTables());
    // Record 5 is officer 854, as 850 is the first. His second liked entry is pointed at himself,
    // and this must happen before the Window is built, because its constructor already draws.
    writeU16(file.record(5), relationEntry(likedOfficers, 1), 854);
    Window w(std::move(file));
    const QGraphicsItem* loop = nullptr;
    for (const QGraphicsItem* e : w.items(RelationsItem::Edge)) {
        if (e->data(ItemFrom).toInt() == 854 && e->data(ItemTo).toInt() == 854) {
            loop = e;
        }
    }
    ASSERT_NE(loop, nullptr);
    EXPECT_GT(loop->data(ItemProblems).toInt(), 0);
    // Out in the open, not under the box.
    const QRectF box = w.window.nodeItem(854)->sceneBoundingRect();
    // Scene y grows downward, so a smaller top is higher: the loop has to rise more than 10 units
    // over the box.
    EXPECT_LT(loop->sceneBoundingRect().top(), box.top() - 10);
}

TEST(RelationsWindow, ParentsStandAboveTheirChildren)
{
    Window w(test::relationsFamily(test::shippedTables()));
    int parents = 0;
    for (const QGraphicsItem* e : w.items(RelationsItem::Edge)) {
        if (Relation(e->data(ItemKind).toInt()) != Relation::Parent) {
            continue;
        }
        // Counted so that the test cannot pass by finding no Parent line at all.
        ++parents;
        const QRectF parent = w.window.nodeItem(e->data(ItemFrom).toInt())->sceneBoundingRect();
        const QRectF child = w.window.nodeItem(e->data(ItemTo).toInt())->sceneBoundingRect();
        EXPECT_LT(parent.bottom(), child.top())
            << e->data(ItemFrom).toInt() << " above " << e->data(ItemTo).toInt();
    }
    EXPECT_EQ(parents, 4);
    EXPECT_EQ(w.window.nodeItem(850)->y(), w.window.nodeItem(851)->y()) << "spouses on one row";
}

TEST(RelationsWindow, ACheckBoxHidesAndShowsItsKindOnly)
{
    Window w(test::relationsFamily(test::shippedTables()));
    for (const RelationKind& k : kRelationKinds) {
        SCOPED_TRACE(k.label.toString().toStdString());
        // The kind is shown again before the next one is hidden, so each round starts from the
        // full drawing. Hiding Parent, for example, must leave 5 of the 9 lines.
        w.window.kindBox(k.kind)->setChecked(false);
        std::multiset<EdgeKey> rest;
        for (const EdgeKey& e : kFamilyEdges) {
            if (std::get<0>(e) != k.kind) {
                rest.insert(e);
            }
        }
        EXPECT_EQ(w.edges(true), rest);
        // Drawn anew (after an edit) the kind stays hidden.
        w.window.rebuild();
        EXPECT_EQ(w.edges(true), rest);
        w.window.kindBox(k.kind)->setChecked(true);
        EXPECT_EQ(w.edges(true), kFamilyEdges);
    }
}

TEST(RelationsWindow, BoxesShowPortraitsOnlyWhenTheArchiveReads)
{
    QTemporaryDir dir;
    sample::ArchiveBuilder archive(2);
    // Portraits of 秦岚 (2) and 苏婉 (4); 秦朗's 6 has no place in the index.
    for (int n : {2, 4}) {
        archive.setPicture(n, archive.appendBlock(test::uniformBlock(std::uint8_t(40 * n)), 8),
                           sample::BlockForm::Primary);
    }
    const QString game = test::writeGameFolder(dir.path(), QStringLiteral("game"), archive.bytes());

    // In the last two cases no archive file exists, so the Window scans nothing and no box may
    // claim a portrait.
    const struct
    {
        const char* tag;
        QString archive;
        std::set<int> withPortrait;
    } cases[] = {
        {"archive", veltrane::archivePath(game), {850, 851}},
        {"no game folder", QString(), {}},
        {"archive missing", dir.filePath(QStringLiteral("nowhere/San11Face00.fce")), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Window w(test::relationsFamily(test::shippedTables()), c.archive);
        std::set<int> with;
        for (const QGraphicsItem* n : w.items(RelationsItem::Node)) {
            if (n->data(ItemPortrait).toBool()) {
                with.insert(n->data(ItemNumber).toInt());
            }
        }
        EXPECT_EQ(with, c.withPortrait);
        EXPECT_TRUE(w.dialogs.shown.empty());
    }
}

TEST(RelationsWindow, HighlightsTheShownOfficerAcrossRebuilds)
{
    Window w(test::relationsFamily(test::shippedTables()));
    // Reads the scene anew on each call, so it works after a rebuild, and shows a highlight left
    // on an earlier officer as well as a missing one.
    const auto shown = [&] {
        std::set<int> out;
        for (const QGraphicsItem* n : w.items(RelationsItem::Node)) {
            if (n->data(ItemShown).toBool()) {
                out.insert(n->data(ItemNumber).toInt());
            }
        }
        return out;
    };
    w.window.setShownOfficer(852);
    EXPECT_EQ(shown(), std::set<int>{852});
    w.window.setShownOfficer(851);
    EXPECT_EQ(shown(), std::set<int>{851});
    w.window.rebuild();
    EXPECT_EQ(shown(), std::set<int>{851});
    w.window.setShownOfficer(std::nullopt);
    EXPECT_EQ(shown(), std::set<int>{});
    w.window.setShownOfficer(900); // an unnamed officer nobody refers to has no box
    EXPECT_EQ(shown(), std::set<int>{});
}

TEST(RelationsWindow, ExportsAPngAndAnSvgOfWhatIsShown)
{
    Window w(test::relationsFamily(test::shippedTables()));
    w.window.kindBox(Relation::Liked)->setChecked(false);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("graph.png"));
    const QString svg = dir.filePath(QStringLiteral("graph.svg"));
    // The two clicks take these answers in turn: the first export is the PNG, the second the SVG.
    w.dialogs.saveFileAnswers = {png, svg};
    w.exportButton()->click();
    w.exportButton()->click();
    EXPECT_TRUE(w.dialogs.shown.size() == 2 && w.dialogs.errors().empty());

    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), w.window.scene()->sceneRect().size().toSize());
    // Not a blank page: the boxes' outlines are drawn.
    std::set<QRgb> colours;
    // Samples every third pixel both ways, about a ninth of the image. A blank page would give one
    // colour.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 10u);

    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::multiset<EdgeKey> edges;
    std::set<int> nodes;
    QStringList texts;
    bool svgRoot = false;
    // atEnd() also turns true on a parse error, so a broken file ends the loop quietly and
    // hasError() has to be asked afterwards.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"svg") {
            svgRoot = xml.namespaceUri() == u"http://www.w3.org/2000/svg";
        } else if (xml.name() == u"g" && a.value(QLatin1String("class")) == u"edge") {
            // The attribute holds the kind's text key, turned back here into the enumeration so
            // the lines compare with edges(). A key that matches none leaves the zero value.
            Relation kind{};
            for (const RelationKind& k : kRelationKinds) {
                if (a.value(QLatin1String("data-kind")) ==
                    QLatin1String(k.key.data(), k.key.size())) {
                    kind = k.kind;
                }
            }
            edges.emplace(kind, a.value(QLatin1String("data-from")).toInt(),
                          a.value(QLatin1String("data-to")).toInt());
        } else if (xml.name() == u"g" && a.value(QLatin1String("class")) == u"node") {
            nodes.insert(a.value(QLatin1String("data-number")).toInt());
        } else if (xml.name() == u"text") {
            // readElementText() moves on to the end tag and raises an error at a child element, so
            // the labels must be plain text for hasError() to stay false.
            texts.append(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(svgRoot);
    EXPECT_EQ(edges, w.edges(true));
    EXPECT_EQ(edges.size(), kFamilyEdges.size() - 1) << "the hidden 亲近 line is left out";
    EXPECT_EQ(nodes, (std::set<int>{17, 850, 851, 852, 853, 854, 860}));
    EXPECT_TRUE(texts.contains(QStringLiteral("秦岚")) && texts.contains(QStringLiteral("850")));
}

TEST(RelationsWindow, AnExportThatCannotBeWrittenShowsOneError)
{
    Window w(test::relationsFamily(test::shippedTables()));
    QTemporaryDir dir;
    // The folder is never created, so the file cannot be opened for writing.
    w.dialogs.saveFileAnswers = {dir.filePath(QStringLiteral("missing/graph.svg"))};
    w.exportButton()->click();
    EXPECT_EQ(w.dialogs.errors().size(), 1u);
}

TEST(RelationsWindow, OneHundredFiftyOfficersFitAScreenOfTheDecksSizeReadably)
{
    // The window as it opens on a 1280 x 800 screen; on a larger one it is only larger.
    Window w(test::busyRelations(test::shippedTables()));
    EXPECT_EQ(w.items(RelationsItem::Node).size(), 150u);
    EXPECT_EQ(w.edges(false).size(), 300u);
    for (const Problem& p : w.window.graph().problems) {
        ADD_FAILURE() << p.text.toStdString();
    }
    w.window.resize(1152, 720);
    w.window.show();
    w.window.rebuild();
    // The fit depends on the viewport's size and on what the scene holds, so the resize, the show
    // and the rebuild come first.
    w.window.fitToView();
    // Maps the viewport back into the scene to find the part in view. The unit of slack on each
    // side below absorbs rounding.
    const QRectF seen =
        w.window.view()->mapToScene(w.window.view()->viewport()->rect()).boundingRect();
    EXPECT_TRUE(seen.adjusted(-1, -1, 1, 1).contains(w.window.scene()->itemsBoundingRect()));
    // The names stay large enough to read.
    EXPECT_GE(w.window.view()->transform().m11() * RelationsWindow::kNamePixels, 9.5);
}

TEST(RelationsWindow, TheWheelAndTheKeysZoomAndCtrlZeroFitsAgain)
{
    Window w(test::busyRelations(test::shippedTables()));
    w.window.resize(1152, 720);
    w.window.show();
    w.window.activateWindow();
    // Shortcuts need an active window, so one that is never activated stops the test here instead
    // of failing the zoom checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.window.fitToView();
    const auto scale = [&] { return w.window.view()->transform().m11(); };
    const double fitted = scale();

    // An angle delta of 120 is one notch of a common mouse wheel. sendEvent() delivers it before
    // returning, so the scale can be read straight away.
    QWheelEvent up(QPointF(200, 200), w.window.view()->viewport()->mapToGlobal(QPointF(200, 200)),
                   QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    QCoreApplication::sendEvent(w.window.view()->viewport(), &up);
    EXPECT_GT(scale(), fitted * 1.1);
    QTest::keyClick(&w.window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(scale(), fitted);
    QTest::keyClick(&w.window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(scale(), fitted * 1.25);
    QTest::keyClick(&w.window, Qt::Key_Minus, Qt::ControlModifier);
    // The steps are reciprocal, 1.25 in and 0.8 out, so one in and two out leave 0.8 of the fitted
    // scale.
    QTest::keyClick(&w.window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(scale(), fitted * 1.25 * 0.8 * 0.8);
}
