/*
 * Turns the reference fields of an officer file into a graph of officers and relations, and gives
 * that graph a layout and two text forms. relationGraph collects nodes and edges, sorts the nodes
 * by number, hangs each problem it can place on an edge or a node, and then has the layers
 * assigned. The layout and the writers only read the finished graph. Problems are held once in the
 * graph, and nodes and edges refer to them by index, so that list must not be reordered
 * afterwards. Edges name officers by number, while the algorithms work on positions in the node
 * list.
 */
#include "core/document/Relations.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/RosterNames.h"

namespace veltrane {

namespace {

constexpr std::size_t kMeaningCount = std::size(kFieldMeanings);

bool within(const Field& list, const Field& f)
{
    return f.offset >= list.offset && f.offset < list.offset + list.size;
}

// Decides by the field's offset in the record. Whatever matches none of the tests counts as
// Compatible, so a new officer field in the meaning table lands there until it gets a test here.
Relation relationOf(const FieldMeaning& m)
{
    const Field& f = m.field;
    if (f.offset == father.offset || f.offset == mother.offset) {
        return Relation::Parent;
    }
    if (f.offset == spouse.offset) {
        return Relation::Spouse;
    }
    if (f.offset == swornSibling1.offset || f.offset == swornSibling2.offset) {
        return Relation::Sworn;
    }
    if (within(likedOfficers, f)) {
        return Relation::Liked;
    }
    if (within(dislikedOfficers, f)) {
        return Relation::Disliked;
    }
    return Relation::Compatible;
}

// Pointer arithmetic, so the argument must be a row of kFieldMeanings itself and not a copy of
// one.
std::size_t meaningIndex(const FieldMeaning* m)
{
    return std::size_t(m - kFieldMeanings);
}

// Parents above children: spouses form one group, the parent links between groups are made
// acyclic (a link that would close a circle, which only a mistaken file holds, is left out of
// the layering), and each group lies one layer below its lowest parent group.
void assignLayers(RelationGraph& g, const std::array<int, kNoOfficerItem>& index)
{
    const std::size_t n = g.nodes.size();
    std::vector<std::size_t> group(n);
    std::iota(group.begin(), group.end(), std::size_t(0));
    // Finds a group's representative and shortens the path on the way, so later lookups are quick.
    const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
        return group[i] == i ? i : group[i] = root(group[i]);
    };
    for (const RelationEdge& e : g.edges) {
        if (e.kind == Relation::Spouse) {
            const std::size_t a = root(std::size_t(index[std::size_t(e.from)]));
            const std::size_t b = root(std::size_t(index[std::size_t(e.to)]));
            // The smaller position stays the representative: joining the groups of nodes 2 and 5
            // sets group[5] to 2. Joining a group with itself changes nothing.
            group[std::max(a, b)] = std::min(a, b);
        }
    }
    std::vector<std::vector<std::size_t>> children(n);
    for (const RelationEdge& e : g.edges) {
        if (e.kind == Relation::Parent) {
            const std::size_t p = root(std::size_t(index[std::size_t(e.from)]));
            const std::size_t c = root(std::size_t(index[std::size_t(e.to)]));
            // A parent link inside one group, such as an officer entered as his own father, cannot
            // put the group below itself and is dropped.
            if (p != c) {
                children[p].push_back(c);
            }
        }
    }
    // Open marks the groups on the path the walk is on now, Done those whose descendants have been
    // walked.
    enum : std::uint8_t { Unseen, Open, Done };
    std::vector<std::uint8_t> state(n, Unseen);
    std::vector<std::vector<std::size_t>> parents(n);
    const std::function<void(std::size_t)> visit = [&](std::size_t p) {
        state[p] = Open;
        for (std::size_t c : children[p]) {
            // A link to an Open group would close a circle. With A parent of B and B parent of A,
            // a walk from A records A above B, then meets A still Open and skips the link back.
            // What remains in parents has no circle, and layerOf relies on that to end its
            // recursion.
            if (state[c] == Open) {
                continue;
            }
            parents[c].push_back(p);
            if (state[c] == Unseen) {
                visit(c);
            }
        }
        state[p] = Done;
    };
    // The walk starts at the eldest family, so the link left out of a circle is one that runs
    // from the young back to the old.
    std::vector<int> eldest(n, std::numeric_limits<int>::max());
    // A group is as old as its earliest known birth year. Without one it keeps the largest int and
    // is walked last.
    for (std::size_t i = 0; i < n; ++i) {
        if (g.nodes[i].birthYear >= 0) {
            eldest[root(i)] = std::min(eldest[root(i)], g.nodes[i].birthYear);
        }
    }
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < n; ++i) {
        if (root(i) == i) {
            starts.push_back(i);
        }
    }
    // Stable, so groups of equal age keep the order of their positions and the same file gives the
    // same layers.
    std::stable_sort(starts.begin(), starts.end(),
                     [&](std::size_t a, std::size_t b) { return eldest[a] < eldest[b]; });
    for (std::size_t i : starts) {
        if (state[i] == Unseen) {
            visit(i);
        }
    }
    std::vector<int> layer(n, -1);
    // Computes each layer once, with -1 for not yet known. A group without parents gets 0; one
    // with parent groups on layers 0 and 2 gets 3.
    const std::function<int(std::size_t)> layerOf = [&](std::size_t gi) {
        if (layer[gi] < 0) {
            int l = 0;
            for (std::size_t p : parents[gi]) {
                l = std::max(l, layerOf(p) + 1);
            }
            layer[gi] = l;
        }
        return layer[gi];
    };
    for (std::size_t i = 0; i < n; ++i) {
        g.nodes[i].layer = layerOf(root(i));
    }

    std::vector<std::size_t> byPlace(n);
    std::iota(byPlace.begin(), byPlace.end(), std::size_t(0));
    const auto place = [&](std::size_t i) {
        const RelationNode& node = g.nodes[i];
        // Within a layer, known birth years come first in ascending order, then the unknown ones,
        // since false sorts before true. The number settles ties, so no two nodes compare equal.
        return std::tuple(node.layer, node.birthYear < 0, node.birthYear, node.number);
    };
    std::sort(byPlace.begin(), byPlace.end(),
              [&](std::size_t a, std::size_t b) { return place(a) < place(b); });
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = byPlace[k];
        // The order starts again at 0 wherever the layer changes.
        const bool first = k == 0 || g.nodes[byPlace[k - 1]].layer != g.nodes[i].layer;
        g.nodes[i].order = first ? 0 : g.nodes[byPlace[k - 1]].order + 1;
    }
}

} // namespace

const RelationNode* RelationGraph::node(int number) const
{
    // The binary search needs the nodes sorted by number, as relationGraph leaves them.
    const auto it = std::lower_bound(nodes.begin(), nodes.end(), number,
                                     [](const RelationNode& n, int v) { return n.number < v; });
    return it != nodes.end() && it->number == number ? &*it : nullptr;
}

RelationGraph relationGraph(const OfficerFile& file, const CodeTables& tables,
                            std::vector<Problem> problems)
{
    RelationGraph g;
    g.problems = std::move(problems);
    const RosterLookup roster(file, tables);

    // A table of problem indices by slot and field, with kMeaningCount cells to a slot. Slots
    // start at 1, so the cells of row 0 stay empty.
    std::vector<std::vector<int>> onField((kSlotCount + 1) * kMeaningCount);
    for (std::size_t i = 0; i < g.problems.size(); ++i) {
        const Problem& p = g.problems[i];
        onField[std::size_t(p.slot) * kMeaningCount + meaningIndex(p.field)].push_back(int(i));
    }
    std::vector<bool> placed(g.problems.size(), false);

    std::array<bool, kNoOfficerItem> present{};
    // Adds an officer at most once. The number indexes an array, so it must lie between 0 and
    // kNoOfficerItem - 1; the loop over the fields checks that before calling.
    const auto addNode = [&](int number) {
        if (!present[std::size_t(number)]) {
            present[std::size_t(number)] = true;
            RelationNode node;
            node.number = number;
            node.name = roster.name(number);
            node.custom = isCustomOfficer(number);
            node.empty = false;
            if (node.custom) {
                const ConstOfficerRecord rec = file.record(slotOfOfficer(number));
                node.empty = isUnnamed(rec);
                // The layering and the writers take a negative year as unknown.
                node.birthYear = node.empty ? -1 : readU16(rec, birthYear);
            }
            g.nodes.push_back(std::move(node));
        }
    };
    // Named officers are added before any field is read, so one without relations still gets a
    // node.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (!isUnnamed(file.record(slot))) {
            addNode(officerOfSlot(slot));
        }
    }

    // Holds positions in g.edges, not pointers, because the vector may move its elements as it
    // grows.
    std::map<std::tuple<Relation, int, int>, std::size_t> edgeOf;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        // References left in an unnamed slot make no edges. Such a slot enters the graph only as
        // the target of someone else's reference, as a node marked empty.
        if (isUnnamed(rec)) {
            continue;
        }
        const int me = officerOfSlot(slot);
        for (const FieldMeaning& m : kFieldMeanings) {
            if (m.kind != Meaning::Officer) {
                continue;
            }
            const int v = storedValue(rec, m);
            if (v < 0 || v >= kNoOfficerItem) {
                continue; // none, or no officer at all
            }
            addNode(v);
            const Relation kind = relationOf(m);
            // The child's record names the parent, but the edge runs from parent to child; other
            // edges run from the officer whose record holds the field.
            const int from = kind == Relation::Parent ? v : me;
            const int to = kind == Relation::Parent ? me : v;
            const bool symmetric = relationKind(kind).symmetric;
            // A symmetric relation has one key whichever side names it: 850 naming 851 and 851
            // naming 850 both give the pair 850, 851.
            const auto key = symmetric ? std::tuple(kind, std::min(from, to), std::max(from, to))
                                       : std::tuple(kind, from, to);
            auto [it, made] = edgeOf.try_emplace(key, g.edges.size());
            if (made) {
                g.edges.push_back({kind, from, to, &m, false, {}});
            }
            RelationEdge& edge = g.edges[it->second];
            // Mutual needs a reference from the other side. An officer naming the same person in
            // two fields of one kind finds his own edge again, with the same start, and does not
            // make it mutual.
            if (!made && symmetric && edge.from != from) {
                edge.mutual = true;
            }
            // An edge shared by both sides collects the problems found on either officer's field.
            for (int i : onField[std::size_t(slot) * kMeaningCount + meaningIndex(&m)]) {
                if (std::find(edge.problems.begin(), edge.problems.end(), i) ==
                    edge.problems.end()) {
                    edge.problems.push_back(i);
                }
                placed[std::size_t(i)] = true;
            }
        }
    }

    // Must come before the index is built, since sorting changes the positions.
    std::sort(g.nodes.begin(), g.nodes.end(),
              [](const RelationNode& a, const RelationNode& b) { return a.number < b.number; });
    // Absent numbers read 0 here, which is also a valid position, so a number must be known to be
    // present before it is looked up.
    std::array<int, kNoOfficerItem> index{};
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        index[std::size_t(g.nodes[i].number)] = int(i);
    }
    for (std::size_t i = 0; i < g.problems.size(); ++i) {
        const int number = officerOfSlot(g.problems[i].slot);
        // What no edge took goes to the officer's node: a problem on a field that holds no
        // officer, or on a reference whose value made no edge. If the slot has no node, the
        // problem stays only in g.problems.
        if (!placed[i] && present[std::size_t(number)]) {
            g.nodes[std::size_t(index[std::size_t(number)])].problems.push_back(int(i));
        }
    }
    assignLayers(g, index);
    return g;
}

// Returns one point per node, in the order of g.nodes, counted in columns and rows. Linked
// officers form blocks; each block is ordered by layer, and the blocks are packed side by side on
// shelves. Wanted widths below 1 count as 1.
std::vector<QPointF> layoutRelations(const RelationGraph& g, int wanted)
{
    const auto columns = std::size_t(std::max(wanted, 1));
    const std::size_t n = g.nodes.size();
    std::vector<int> at(kNoOfficerItem, -1);
    for (std::size_t i = 0; i < n; ++i) {
        at[std::size_t(g.nodes[i].number)] = int(i);
    }
    std::vector<std::vector<std::size_t>> links(n);
    for (const RelationEdge& e : g.edges) {
        const auto a = std::size_t(at[std::size_t(e.from)]);
        const auto b = std::size_t(at[std::size_t(e.to)]);
        // A self-reference would only pull an officer towards his own place. Two officers with
        // several relations are linked several times, which gives that link more weight in the
        // sweeps.
        if (a != b) {
            links[a].push_back(b);
            links[b].push_back(a);
        }
    }

    // The blocks of linked officers, each in the order a walk from its eldest generation meets
    // them, so that neighbours in the walk are neighbours in the graph.
    std::vector<std::size_t> starts(n);
    std::iota(starts.begin(), starts.end(), std::size_t(0));
    std::stable_sort(starts.begin(), starts.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(g.nodes[a].layer, g.nodes[a].order) <
               std::pair(g.nodes[b].layer, g.nodes[b].order);
    });
    std::vector<bool> met(n, false);
    std::vector<std::size_t> rank(n);
    std::vector<std::vector<std::size_t>> blocks;
    for (std::size_t s : starts) {
        if (met[s]) {
            continue;
        }
        std::vector<std::size_t> block{s};
        met[s] = true;
        // The block is also the queue of a breadth-first walk. It grows while it is read, so the
        // loop goes by index; iterators could be invalidated by push_back.
        for (std::size_t k = 0; k < block.size(); ++k) {
            rank[block[k]] = k;
            for (std::size_t next : links[block[k]]) {
                if (!met[next]) {
                    met[next] = true;
                    block.push_back(next);
                }
            }
        }
        blocks.push_back(std::move(block));
    }
    // Large blocks are placed first; equal ones keep the order in which the walk found them.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });

    std::vector<QPointF> places(n);
    // left is the next free column on the current shelf, top the shelf's first row, and shelf the
    // rows of its tallest block so far.
    double left = 0;
    double top = 0;
    double shelf = 0;
    for (const std::vector<std::size_t>& block : blocks) {
        std::map<int, std::vector<std::size_t>> layers;
        for (std::size_t i : block) {
            layers[g.nodes[i].layer].push_back(i);
        }
        // The pointers stay valid because a map does not move its values, and no layer is added
        // after this loop.
        std::vector<std::vector<std::size_t>*> rowsOf;
        std::vector<double> pos(n);
        for (auto& [layer, members] : layers) {
            std::sort(members.begin(), members.end(),
                      [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
            for (std::size_t k = 0; k < members.size(); ++k) {
                pos[members[k]] = double(k);
            }
            rowsOf.push_back(&members);
        }
        // A few sweeps of the barycentre rule: each officer moves towards the mean place of its
        // links in the generation above (going down) or below (going up).
        const auto sweep = [&](std::vector<std::size_t>& members, int otherLayer) {
            std::vector<std::pair<double, std::size_t>> keyed;
            for (std::size_t i : members) {
                double sum = 0;
                int count = 0;
                for (std::size_t j : links[i]) {
                    if (g.nodes[j].layer == otherLayer) {
                        sum += pos[j];
                        ++count;
                    }
                }
                // Links at places 0 and 3 give the key 1.5. An officer without links in that layer
                // keeps his present place as the key.
                keyed.emplace_back(count > 0 ? sum / count : pos[i], i);
            }
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            // Places become whole numbers again, so the next row's sweep sees the new order.
            for (std::size_t k = 0; k < keyed.size(); ++k) {
                members[k] = keyed[k].second;
                pos[members[k]] = double(k);
            }
        };
        for (int pass = 0; pass < 4 && rowsOf.size() > 1; ++pass) {
            for (std::size_t l = 1; l < rowsOf.size(); ++l) {
                sweep(*rowsOf[l], g.nodes[rowsOf[l - 1]->front()].layer);
            }
            // The condition lowers l before the body runs, so the upward pass starts at the row
            // above the lowest and ends with row 0.
            for (std::size_t l = rowsOf.size() - 1; l-- > 0;) {
                sweep(*rowsOf[l], g.nodes[rowsOf[l + 1]->front()].layer);
            }
        }
        std::size_t width = 0;
        std::size_t rows = 0;
        for (const auto* members : rowsOf) {
            width = std::max(width, std::min(members->size(), columns));
            // Rounds up: 7 officers in 3 columns take (7 + 2) / 3 = 3 rows.
            rows += (members->size() + columns - 1) / columns;
        }
        // With 10 columns, a block 6 wide leaves left at 7. A block 3 wide still fits, while one 4
        // wide makes 11 and opens a new shelf after a blank row. The test of left keeps the first
        // block of a shelf from opening another.
        if (left > 0 && left + double(width) > double(columns)) {
            left = 0;
            top += shelf + 1;
            shelf = 0;
        }
        double row = top;
        for (const auto* members : rowsOf) {
            for (std::size_t k = 0; k < members->size(); k += columns) {
                const std::size_t count = std::min(members->size() - k, columns);
                // Centres a short row: 2 officers in a width of 5 start 1.5 columns in. The count
                // never exceeds the width, so the unsigned subtraction cannot wrap.
                const double indent = double(width - count) / 2;
                for (std::size_t c = 0; c < count; ++c) {
                    places[(*members)[k + c]] = QPointF(left + indent + double(c), row);
                }
                ++row;
            }
        }
        // One empty column separates neighbouring blocks.
        left += double(width) + 1;
        shelf = std::max(shelf, double(rows));
    }
    return places;
}

namespace {

QString quoted(const QString& text)
{
    QString out = text;
    // Backslashes are doubled first; the other way round, those added before quotes would be
    // doubled as well.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), "\\\"");
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString problemTexts(const RelationGraph& g, const std::vector<int>& problems)
{
    QStringList texts;
    for (int i : problems) {
        // Reads Problem::text, so the graph needs problems from an overload that fills it, not
        // from the UTF-8 route.
        texts.append(g.problems[std::size_t(i)].text);
    }
    return texts.join(QLatin1Char('\n'));
}

QJsonArray problemsJson(const RelationGraph& g, const std::vector<int>& problems)
{
    QJsonArray out;
    for (int i : problems) {
        const Problem& p = g.problems[std::size_t(i)];
        out.append(QJsonObject{
            {QStringLiteral("rule"), QString::fromLatin1(p.rule.data(), qsizetype(p.rule.size()))},
            {QStringLiteral("severity"), QString::fromLatin1(severityKey(p.severity).data())},
            {QStringLiteral("field"), p.field->label.toString()},
            {QStringLiteral("text"), p.text},
        });
    }
    return out;
}

QString keyText(std::string_view key)
{
    // Passes the length, because a string_view need not end in a null character.
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

} // namespace

QByteArray relationsDot(const RelationGraph& g)
{
    QString out = QStringLiteral("digraph relations {\n    node [shape=box];\n");
    for (const RelationNode& n : g.nodes) {
        // The label is filled in last, so a percent sign in a name is not read as a placeholder.
        out += QStringLiteral("    %1 [label=%2")
                   .arg(n.number)
                   .arg(quoted(QStringLiteral("%1 %2").arg(n.number).arg(n.name)));
        if (n.empty) {
            out += QStringLiteral(", style=dashed");
        } else if (!n.custom) {
            out += QStringLiteral(", style=rounded");
        }
        if (!n.problems.empty()) {
            out +=
                QStringLiteral(", color=red, tooltip=%1").arg(quoted(problemTexts(g, n.problems)));
        }
        out += QStringLiteral("];\n");
    }
    for (const RelationEdge& e : g.edges) {
        const RelationKind& k = relationKind(e.kind);
        out += QStringLiteral("    %1 -> %2 [kind=%3, label=%4")
                   .arg(e.from)
                   .arg(e.to)
                   .arg(keyText(k.key), quoted(k.label.toString()));
        // The edge is stored with a start and an end, but for a symmetric relation that direction
        // says only who was read first, so no arrowhead is drawn.
        if (k.symmetric) {
            out += QStringLiteral(", dir=none");
        }
        if (!e.problems.empty()) {
            out += QStringLiteral(", color=red, style=dashed, tooltip=%1")
                       .arg(quoted(problemTexts(g, e.problems)));
        }
        out += QStringLiteral("];\n");
    }
    std::map<int, QStringList> layers;
    for (const RelationNode& n : g.nodes) {
        layers[n.layer].append(QString::number(n.number));
    }
    // With a single layer a rank line would force unrelated officers into one row, so none is
    // written.
    if (layers.size() > 1) {
        for (const auto& [layer, numbers] : layers) {
            out +=
                QStringLiteral("    { rank=same; %1; }\n").arg(numbers.join(QStringLiteral("; ")));
        }
    }
    out += QStringLiteral("}\n");
    return out.toUtf8();
}

QByteArray relationsJson(const RelationGraph& g)
{
    QJsonArray nodes;
    for (const RelationNode& n : g.nodes) {
        QJsonObject o{
            {QStringLiteral("number"), n.number},
            {QStringLiteral("name"), n.name},
            {QStringLiteral("custom"), n.custom},
            {QStringLiteral("empty"), n.empty},
            {QStringLiteral("layer"), n.layer},
            {QStringLiteral("order"), n.order},
            {QStringLiteral("problems"), problemsJson(g, n.problems)},
        };
        // An unknown year is written as null, so the key is present for each node.
        o.insert(QStringLiteral("birthYear"), n.birthYear < 0 ? QJsonValue() : n.birthYear);
        nodes.append(o);
    }
    QJsonArray edges;
    for (const RelationEdge& e : g.edges) {
        const RelationKind& k = relationKind(e.kind);
        // The field is the one that first made the edge; a later reference joined to the same edge
        // does not replace it.
        edges.append(QJsonObject{
            {QStringLiteral("kind"), keyText(k.key)},
            {QStringLiteral("label"), k.label.toString()},
            {QStringLiteral("from"), e.from},
            {QStringLiteral("to"), e.to},
            {QStringLiteral("field"), e.field->label.toString()},
            {QStringLiteral("mutual"), e.mutual},
            {QStringLiteral("problems"), problemsJson(g, e.problems)},
        });
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("nodes"), nodes}, {QStringLiteral("edges"), edges}})
        .toJson(QJsonDocument::Indented);
}

} // namespace veltrane
