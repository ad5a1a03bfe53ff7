#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

// The tree of event codes the farmer types or clicks: one node per line of a tree file
// (Settings\TreeText.txt for one cow, Settings\GroupText.txt for a group), each leading tab or
// space one level deeper. A node's first character is its code letter; a code is the letters of
// the path from a root down ("T", "U", "P" make "TUP"). The tree remembers which nodes are
// expanded and which node belongs to the code being typed; the page's tree widget mirrors it.
class EventCodeTree {
public:
    struct Node {
        QString text;
        int level = 0;
        int parent = -1;
        bool expanded = false;
    };

    // Reads a tree file; a file that cannot be read gives an empty tree.
    void Load(const QString &fileName);
    // Builds the tree from the lines of a tree file.
    void LoadLines(const QStringList &lines);

    int count() const { return int(nodes_.size()); }
    const Node &node(int index) const { return nodes_.at(index); }
    // The nodes directly under a node (-1: the roots), in tree order.
    QList<int> children(int parent) const;
    // The code of a node: the first letters of the path from its root.
    QString CodeOf(int index) const;

    // The node of a code: the first node in tree order whose text starts with the code's last
    // letter, whose depth matches the code's length and whose parent starts with the letter
    // before; -1 when there is none.
    int FindCodeNode(const QString &code) const;

    // The node of the code being typed or clicked; -1 when none.
    int current() const { return current_; }
    void setCurrent(int index) { current_ = index; }
    void Expand(int index);
    void Collapse(int index);
    // Collapses the current node and each of its ancestors, then forgets it.
    void CollapseCodePath();

    // A key typed into the code box: Backspace (\b) or a letter or digit. wholeSelected tells
    // whether the box's whole text was selected. Returns the new text of the box, or nothing when
    // the key is refused (no node has the new code).
    struct Typed {
        bool accepted = false;
        QString code;
    };
    Typed KeyTyped(const QString &text, QChar key, bool wholeSelected);

    // A click on a node: a root first collapses the path of the code before; the node is
    // expanded and made current. Returns its code.
    QString NodeClicked(int index);

private:
    QList<Node> nodes_;
    int current_ = -1;
};

} // namespace qw
