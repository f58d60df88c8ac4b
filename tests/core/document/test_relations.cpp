// The relations graph of a small family: its nodes, its edges with their kinds and problems, the
// generations, and the DOT and JSON that other programs draw it from.
#include <random>
#include <set>
#include <tuple>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/document/Relations.h"
#include "core/officerfile/RosterNames.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;

namespace {

// One row of the table that fills the family. Slots count from 1 while references use officer
// numbers, so slot 1 is officer 850, slot 6 is 855 and slot 11 is 860.
struct Officer
{
    int slot;
    const char* family;
    const char* given;
    std::uint8_t sex;
    std::uint16_t birth;
};

// 秦岚 and 苏婉 are married, 秦朗 is their son and married to the game's officer 17, 秦雪 is
// their daughter; 韩烈 and 秦岚 are sworn brothers; 沈霜 takes 韩烈 for her spouse, who does not
// take her, and who dies before her debut; 韩烈 likes slot 11, which has no officer.
OfficerFile family()
{
    const QByteArray bytes = sample::OfficerFileBuilder(26).bytes();
    OfficerFile file;
    // The builder's bytes start with a header that OfficerFile does not hold, so the copy skips
    // kHeaderSize bytes and takes exactly kImageSize.
    std::copy(bytes.begin() + qsizetype(kHeaderSize),
              bytes.begin() + qsizetype(kHeaderSize + kImageSize), file.bytes().begin());
    const Officer officers[] = {{1, "秦", "岚", 0, 170}, {2, "苏", "婉", 1, 172},
                                {3, "秦", "朗", 0, 195}, {4, "秦", "雪", 1, 215},
                                {5, "韩", "烈", 0, 170}, {6, "沈", "霜", 1, 175}};
    for (const Officer& o : officers) {
        OfficerRecord rec = file.record(o.slot);
        for (const auto& [field, text] :
             {std::pair{&familyName, o.family}, std::pair{&givenName, o.given}}) {
            const QByteArray game =
                sample::toGameText(test::shippedTables(), QString::fromUtf8(text));
            auto out = bytesOf(rec, *field);
            // The whole field is cleared first, so a short name leaves nothing of the builder's
            // old bytes behind it. The encoded name must fit the field, as the copy goes by the
            // length of the name.
            std::fill(out.begin(), out.end(), 0);
            std::copy(game.begin(), game.end(), out.begin());
        }
        writeU8(rec, sex, o.sex);
        writeU16(rec, birthYear, o.birth);
        // The years derive from the birth year, so they are in order for everyone: born 170 gives
        // a debut in 190 and a death in 230. Only slot 6 is changed afterwards, to get one date
        // problem.
        writeU16(rec, debutYear, std::uint16_t(o.birth + 20));
        writeU16(rec, deathYear, std::uint16_t(o.birth + 60));
        writeU8(rec, compatibility, 10);
    }
    // The left side is a slot and the right side an officer number, so refer(1, spouse, 851) makes
    // slot 1 point at slot 2.
    const auto refer = [&](int slot, const Field& f, int number) {
        writeU16(file.record(slot), f, std::uint16_t(number));
    };
    refer(1, spouse, 851);
    refer(1, swornSibling1, 854);
    refer(2, spouse, 850);
    refer(2, relationEntry(likedOfficers, 0), 855);
    refer(3, father, 850);
    refer(3, mother, 851);
    // Officer 17 lies outside the custom slots and has no record here to point back from, so this
    // marriage is expected as one-way yet without a problem.
    refer(3, spouse, 17);
    refer(3, compatibleOfficer, 854);
    refer(4, father, 852);
    refer(4, mother, 17);
    refer(5, swornSibling1, 850);
    refer(5, relationEntry(likedOfficers, 0), 860);
    refer(6, spouse, 854);
    refer(6, relationEntry(dislikedOfficers, 0), 850);
    // She was born in 175, so the loop above gave her a debut in 195; a death in 190 falls five
    // years before it.
    writeU16(file.record(6), deathYear, 190); // before her debut: a problem of hers, on no edge
    return file;
}

// The warnings must come from the same file as the graph, since the tests expect them attached to
// its nodes and edges as problems.
RelationGraph graphOf(const OfficerFile& file)
{
    return relationGraph(file, test::shippedTables(), officerWarnings(file, test::shippedTables()));
}

using EdgeKey = std::tuple<std::string, int, int>;

// The expected edges in the order the graph must list them: by the officer whose record holds the
// reference, from 850 to 855. A link held by both sides, such as 850 and 851, stands once, under
// the lower number. Parent edges run from parent to child although the child's record holds them,
// so 852's father reference becomes parent 850 to 852. Other tests index into this list, so a new
// row shifts the positions they use.
const std::vector<EdgeKey>& familyEdges()
{
    static const std::vector<EdgeKey> edges{
        {"spouse", 850, 851}, {"sworn", 850, 854}, {"liked", 851, 855},      {"parent", 850, 852},
        {"parent", 851, 852}, {"spouse", 852, 17}, {"compatible", 852, 854}, {"parent", 852, 853},
        {"parent", 17, 853},  {"liked", 854, 860}, {"spouse", 855, 854},     {"disliked", 855, 850},
    };
    return edges;
}

} // namespace

// Nodes are expected in ascending number, and include officers that are only referred to: 17 from
// the game and the empty slot 860. Both have -1 for the birth year, meaning none is known.
TEST(Relations, FamilyGivesItsNodesEdgesAndProblems)
{
    const RelationGraph g = graphOf(family());

    const struct
    {
        int number;
        QString name;
        bool custom;
        bool empty;
        int birthYear;
        std::vector<std::string_view> rules;
    } nodes[] = {
        {17, RosterNames().name(17), false, false, -1, {}},
        {850, "秦岚", true, false, 170, {}},
        {851, "苏婉", true, false, 172, {}},
        {852, "秦朗", true, false, 195, {}},
        {853, "秦雪", true, false, 215, {}},
        {854, "韩烈", true, false, 170, {}},
        {855, "沈霜", true, false, 175, {"death-before-debut"}},
        {860, "新武将11", true, true, -1, {}},
    };
    // The sizes must match before the loop, which uses one index for both the graph and the table;
    // a mismatch ends the test here.
    ASSERT_EQ(g.nodes.size(), std::size(nodes));
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        SCOPED_TRACE(nodes[i].number);
        EXPECT_EQ(g.nodes[i].number, nodes[i].number);
        EXPECT_EQ(g.nodes[i].name, nodes[i].name);
        EXPECT_EQ(g.nodes[i].custom, nodes[i].custom);
        EXPECT_EQ(g.nodes[i].empty, nodes[i].empty);
        EXPECT_EQ(g.nodes[i].birthYear, nodes[i].birthYear);
        std::vector<std::string_view> rules;
        // A node holds indices into the graph's shared problem list, so each is looked up there to
        // compare rule names.
        for (int p : g.nodes[i].problems) {
            rules.push_back(g.problems[std::size_t(p)].rule);
        }
        EXPECT_EQ(rules, nodes[i].rules);
    }

    const struct
    {
        // Row i belongs to edge i of familyEdges(). Rows 0 and 1 are the links both sides hold;
        // row 9 is 854 liking the empty 860, and row 10 is 855 naming 854, who does not name her
        // back. Row 5, the marriage to 17, is not mutual either but carries no rule.
        bool mutual;
        std::vector<std::string_view> rules;
    } edges[] = {
        {true, {}},
        {true, {}},
        {false, {}},
        {false, {}},
        {false, {}},
        {false, {}},
        {false, {}},
        {false, {}},
        {false, {}},
        {false, {"empty-slot"}},
        {false, {"spouse-one-sided"}},
        {false, {}},
    };
    ASSERT_EQ(g.edges.size(), familyEdges().size());
    for (std::size_t i = 0; i < g.edges.size(); ++i) {
        const RelationEdge& e = g.edges[i];
        const auto& [kind, from, to] = familyEdges()[i];
        SCOPED_TRACE(kind + " " + std::to_string(from) + " " + std::to_string(to));
        EXPECT_EQ(relationKind(e.kind).key, kind);
        EXPECT_EQ(e.from, from);
        EXPECT_EQ(e.to, to);
        EXPECT_EQ(e.mutual, edges[i].mutual);
        std::vector<std::string_view> rules;
        for (int p : e.problems) {
            rules.push_back(g.problems[std::size_t(p)].rule);
        }
        EXPECT_EQ(rules, edges[i].rules);
    }
}

// Layer counts generations down from 0 and order counts places within a layer from 0. Officer 17
// has no parents in the graph, yet he must share layer 1 with his spouse 852 rather than stand at
// the top, which also puts both parents of 853 above her.
TEST(Relations, ParentsStandAboveChildrenAndSpousesBeside)
{
    const RelationGraph g = graphOf(family());
    const struct
    {
        int number;
        int layer;
        int order;
    } places[] = {
        {850, 0, 0}, {854, 0, 1}, {851, 0, 2}, {855, 0, 3},
        {860, 0, 4}, {852, 1, 0}, {17, 1, 1}, // the game's officer married into the family
        {853, 2, 0},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.number);
        const RelationNode* n = g.node(p.number);
        // The lookup gives a null pointer for a number that is not in the graph, so this must stop
        // the test before the pointer is used.
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->layer, p.layer);
        EXPECT_EQ(n->order, p.order);
    }
}

// Layers cannot put every parent above the child when the links form a circle. The graph must
// still finish, keep the other parent links pointing down and give up just one.
TEST(Relations, CircleOfParentsStillGetsLayers)
{
    OfficerFile file = family();
    // 秦岚 is made his own grandson's son: 秦岚 → 秦朗 → 秦雪 → 秦岚.
    writeU16(file.record(1), father, 853);
    const RelationGraph g = graphOf(file);
    std::vector<std::pair<int, int>> upwards;
    for (const RelationEdge& e : g.edges) {
        // Equal layers count as upwards too, so a parent placed beside the child would be
        // reported. With 850, 852 and 853 on layers 0, 1 and 2, the link from 853 to 850 is caught
        // as 2 >= 0.
        if (e.kind == Relation::Parent && g.node(e.from)->layer >= g.node(e.to)->layer) {
            upwards.emplace_back(e.from, e.to);
        }
    }
    // Only the link that closes the circle, from the youngest back to the eldest.
    EXPECT_EQ(upwards, (std::vector<std::pair<int, int>>{{853, 850}}));
    for (const RelationNode& n : g.nodes) {
        // The longest possible chain of n nodes uses layers 0 to n - 1, so a higher layer would
        // mean that the circle was walked more than once.
        EXPECT_LT(n.layer, int(g.nodes.size()));
    }
}

TEST(Relations, DotListsEachEdgeOnceWithItsKind)
{
    const QString dot = QString::fromUtf8(relationsDot(graphOf(family())));
    ASSERT_TRUE(dot.startsWith(QStringLiteral("digraph relations {")));
    EXPECT_TRUE(dot.contains(QStringLiteral("850 [label=\"850 秦岚\"")));
    EXPECT_TRUE(dot.contains(QStringLiteral("860 [label=\"860 新武将11\", style=dashed")));

    // The captures are from, to, kind, label and the remaining attributes. The multiline option
    // lets ^ and $ match at each line of the text; node lines have no arrow and are passed over.
    static const QRegularExpression edgeLine(
        QStringLiteral(R"re(^\s*(\d+) -> (\d+) \[kind=(\w+), label="([^"]+)"(.*)\];$)re"),
        QRegularExpression::MultilineOption);
    // A multiset keeps duplicates, so an edge written twice fails the comparison at the end, where
    // a plain set would hide it. The order of the lines is not checked.
    std::multiset<EdgeKey> listed;
    for (auto it = edgeLine.globalMatch(dot); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const std::string kind = m.captured(3).toStdString();
        const EdgeKey key{kind, m.captured(1).toInt(), m.captured(2).toInt()};
        SCOPED_TRACE(m.captured(0).toStdString());
        listed.insert(key);
        // The arrowhead depends on the kind and not on whether the link is mutual: 855 to 854 is
        // one-sided but is still drawn without a direction.
        const bool symmetric = kind == "spouse" || kind == "sworn" || kind == "compatible";
        EXPECT_EQ(m.captured(5).contains(QStringLiteral("dir=none")), symmetric);
        // Only problems of the edge itself colour it. The early death of 855 belongs to her node,
        // so her disliked edge to 850 must stay plain.
        const bool problem =
            key == EdgeKey{"liked", 854, 860} || key == EdgeKey{"spouse", 855, 854};
        EXPECT_EQ(m.captured(5).contains(QStringLiteral("color=red, style=dashed")), problem);
    }
    EXPECT_EQ(listed, std::multiset<EdgeKey>(familyEdges().begin(), familyEdges().end()));
    // 853 is alone in the youngest generation, so her rank group holds a single number.
    EXPECT_TRUE(dot.contains(QStringLiteral("{ rank=same; 853; }")));
}

TEST(Relations, JsonParsesWithEveryNodeAndEdge)
{
    const RelationGraph g = graphOf(family());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(relationsJson(g), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray nodes = doc[QStringLiteral("nodes")].toArray();
    const QJsonArray edges = doc[QStringLiteral("edges")].toArray();
    // A missing or mistyped key reads as an empty array in Qt, so these size checks catch it
    // before the fixed indices below are used.
    ASSERT_EQ(nodes.size(), qsizetype(g.nodes.size()));
    ASSERT_EQ(edges.size(), qsizetype(familyEdges().size()));

    // Nodes keep the graph's order, 17, 850, 851, 852, which puts the son at index 3 and the
    // game's officer at index 0.
    const QJsonObject son = nodes[3].toObject();
    EXPECT_EQ(son[QStringLiteral("number")].toInt(), 852);
    EXPECT_EQ(son[QStringLiteral("name")].toString(), QStringLiteral("秦朗"));
    EXPECT_EQ(son[QStringLiteral("birthYear")].toInt(), 195);
    EXPECT_EQ(son[QStringLiteral("layer")].toInt(), 1);
    // The graph's -1 for an unknown birth year must become null in the JSON, so that a reader
    // cannot take it for a year.
    EXPECT_TRUE(nodes[0].toObject()[QStringLiteral("birthYear")].isNull());

    for (qsizetype i = 0; i < edges.size(); ++i) {
        const QJsonObject e = edges[i].toObject();
        const auto& [kind, from, to] = familyEdges()[std::size_t(i)];
        EXPECT_EQ(e[QStringLiteral("kind")].toString().toStdString(), kind);
        EXPECT_EQ(e[QStringLiteral("from")].toInt(), from);
        EXPECT_EQ(e[QStringLiteral("to")].toInt(), to);
    }
    // Index 10 of familyEdges() is the spouse link from 855 to 854, the one that is not returned.
    const QJsonObject oneSided = edges[10].toObject();
    EXPECT_EQ(oneSided[QStringLiteral("label")].toString(), QStringLiteral("配偶"));
    EXPECT_EQ(oneSided[QStringLiteral("field")].toString(), QStringLiteral("配偶"));
    const QJsonObject problem = oneSided[QStringLiteral("problems")].toArray()[0].toObject();
    EXPECT_EQ(problem[QStringLiteral("rule")].toString(), QStringLiteral("spouse-one-sided"));
    EXPECT_EQ(problem[QStringLiteral("severity")].toString(), QStringLiteral("warning"));
    EXPECT_EQ(problem[QStringLiteral("text")].toString(),
              QStringLiteral("855 沈霜：“配偶”是 854 韩烈，但 854 韩烈 的配偶不是 855 沈霜"));
}

// Checks what must hold at any width: one place for each node, no place used twice, every x inside
// the grid and parents on a higher row than their children. The last demand can only be met
// without a circle of parents, so files added to the cases must have none.
TEST(Relations, LayoutKeepsGenerationsInOrderAndNodesApart)
{
    // The sample's officers copied into every slot: one block of 150 officers and their links,
    // with generations wider than a row.
    const OfficerFile crowded = [] {
        const QByteArray bytes = sample::buildSampleOfficerFile(test::shippedTables()).bytes();
        OfficerFile f;
        std::copy(bytes.begin() + qsizetype(kHeaderSize),
                  bytes.begin() + qsizetype(kHeaderSize + kImageSize), f.bytes().begin());
        for (int slot = 13; slot < kSlotCount; ++slot) {
            // Slots 1 to 12 are the sources and are never overwritten: slot 13 takes record 2,
            // slot 24 takes record 1. References are copied unchanged, so a copy points at the
            // same officers as its source.
            const ConstOfficerRecord named = f.record(1 + slot % 12);
            std::copy(named.begin(), named.end(), f.record(slot).begin());
        }
        return f;
    }();
    const struct
    {
        const char* tag;
        OfficerFile file;
    } cases[] = {{"family", family()}, {"crowded", crowded}};
    // A window may ask for a grid of its own width, down to one column.
    for (const auto& c : cases) {
        // With one column every node needs a row of its own, the hardest case for keeping
        // generations in order without overlap.
        for (const int width : {kLayoutWidth, 1, 5, 30}) {
            SCOPED_TRACE(std::string(c.tag) + ", " + std::to_string(width) + " wide");
            const RelationGraph g = graphOf(c.file);
            const std::vector<QPointF> places = layoutRelations(g, width);
            ASSERT_EQ(places.size(), g.nodes.size());
            std::set<std::pair<double, double>> taken;
            for (const QPointF& p : places) {
                // The insertion reports false when the place is already taken, which is how two
                // nodes on one spot are found.
                EXPECT_TRUE(taken.emplace(p.x(), p.y()).second) << p.x() << ", " << p.y();
                EXPECT_GE(p.x(), 0);
                EXPECT_LT(p.x(), width);
            }
            const auto placeOf = [&](int number) {
                // Places run parallel to the nodes, and the lookup returns a pointer into that
                // vector, so the distance from its first element is the index. The number must be
                // in the graph, or the subtraction would start from null.
                return places[std::size_t(g.node(number) - &g.nodes[0])];
            };
            for (const RelationEdge& e : g.edges) {
                if (e.kind == Relation::Parent) {
                    EXPECT_LT(placeOf(e.from).y(), placeOf(e.to).y()) << e.from << " -> " << e.to;
                }
            }
        }
    }
    // The family is one block: its three generations on three rows, spouses side by side.
    const RelationGraph g = graphOf(family());
    // The default width is used here. Rows count downwards from 0, and the spouses may stand
    // either way round, so only the distance between their columns is compared.
    const std::vector<QPointF> places = layoutRelations(g);
    const auto placeOf = [&](int number) {
        return places[std::size_t(g.node(number) - &g.nodes[0])];
    };
    EXPECT_EQ(placeOf(850).y(), 0);
    EXPECT_EQ(placeOf(852).y(), 1);
    EXPECT_EQ(placeOf(853).y(), 2);
    EXPECT_EQ(std::abs(placeOf(852).x() - placeOf(17).x()), 1);
}

// Random references can form circles, point at empty slots or contradict each other, so only the
// general promises are checked: every edge ends at existing nodes, the layout covers them all and
// both exports are complete.
TEST(Relations, RandomFilesGiveAWholeGraph)
{
    std::mt19937_64 random(26);
    // The division is an integer one, so the scale must not exceed 20 or no round would run.
    for (int round = 0; round < 20 / test::kSanitizerScale; ++round) {
        SCOPED_TRACE(round);
        const OfficerFile file = test::randomOfficerImage(random);
        const RelationGraph g = graphOf(file);
        for (const RelationEdge& e : g.edges) {
            EXPECT_NE(g.node(e.from), nullptr);
            EXPECT_NE(g.node(e.to), nullptr);
        }
        EXPECT_EQ(layoutRelations(g).size(), g.nodes.size());
        QJsonParseError error;
        // Only the parse error matters here, so the document itself is dropped.
        QJsonDocument::fromJson(relationsJson(g), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_TRUE(relationsDot(g).endsWith("}\n"));
    }
}
