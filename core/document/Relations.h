// How the officers of a file are related, as data: the named custom officers and every officer
// they refer to are the nodes, their references the edges, one kind per field group, with the
// health check's problems on the edges and nodes they concern. Families get a generation each
// (parents above children); a window draws the graph, the command-line tool writes it as DOT or
// JSON for other programs to draw.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringView>

#include "core/document/HealthCheck.h"

namespace veltrane {

enum class Relation : std::uint8_t { Parent, Spouse, Sworn, Compatible, Liked, Disliked };

struct RelationKind
{
    Relation kind;
    std::string_view key; // in the JSON and DOT output
    QStringView label;    // as the legend shows it
    // Both sides of the link say the same (a spouse, a sworn sibling, the same compatibility):
    // one edge joins the two, whichever of them names the other.
    bool symmetric;
};

// clang-format off
inline constexpr RelationKind kRelationKinds[] = {
    {Relation::Parent,     "parent",     u"父母",     false},
    {Relation::Spouse,     "spouse",     u"配偶",     true},
    {Relation::Sworn,      "sworn",      u"义兄弟",   true},
    {Relation::Compatible, "compatible", u"相性相同", true},
    {Relation::Liked,      "liked",      u"亲近",     false},
    {Relation::Disliked,   "disliked",   u"厌恶",     false},
};
// clang-format on

constexpr const RelationKind& relationKind(Relation r)
{
    return kRelationKinds[static_cast<std::size_t>(r)];
}

struct RelationNode
{
    int number; // 0 … 999
    QString name; // the roster's name ("秦岚", a historical officer's, "新武将7" for an empty slot)
    bool custom; // one of this file's slots
    bool empty;  // an unnamed slot that a reference points at
    int birthYear =
        -1; // named custom officers only: the game's officers' years are not in the file
    // The generation: 0 at the top, a child at least one below each parent in the graph, spouses
    // on one layer. Officers without family links are on layer 0.
    int layer = 0;
    // The place in the layer, from 0: by birth year (the unknown ones last), then number.
    int order = 0;
    std::vector<int> problems; // indices into RelationGraph::problems that lie on no edge
};

struct RelationEdge
{
    Relation kind;
    int from; // officer numbers; a parent edge runs from the parent to the child
    int to;
    const FieldMeaning* field; // the first reference that made the edge
    // For a symmetric kind: each side names the other.
    bool mutual = false;
    std::vector<int> problems; // indices into RelationGraph::problems
};

struct RelationGraph
{
    std::vector<RelationNode> nodes; // by number
    // In the order of the references: by slot, then by the field's row in the form.
    std::vector<RelationEdge> edges;
    std::vector<Problem> problems;

    // The node of officer `number`, or null.
    const RelationNode* node(int number) const;
};

// The graph of `file`, with `problems` (a check of the same file, such as officerWarnings) put
// on the edge of the reference they concern, or else on their officer's node.
RelationGraph relationGraph(const OfficerFile& file, const CodeTables& tables,
                            std::vector<Problem> problems);

// A place for every node (in the order of graph.nodes) on a grid of cells one node wide and one
// tall: x the column, y the row, both from 0; a window scales them to its node size. Officers
// linked in any way are kept together, one block each, blocks packed in rows of about
// kLayoutWidth columns. Within a block each generation takes its own rows (parents above
// children; a generation of more than kLayoutWidth officers wraps onto further rows) and the
// officers of a row are ordered so that linked officers stand near each other. The same graph
// always gets the same places. A window may ask for another `width` to suit its shape.
inline constexpr int kLayoutWidth = 12;
std::vector<QPointF> layoutRelations(const RelationGraph& graph, int width = kLayoutWidth);

// digraph text: a node per officer with its number and name, an edge per link with its kind (a
// symmetric kind without arrow heads), problems in red and dashed, each generation on one rank.
QByteArray relationsDot(const RelationGraph& graph);
// {"nodes": [...], "edges": [...]} with every member of the structures above.
QByteArray relationsJson(const RelationGraph& graph);

} // namespace veltrane
