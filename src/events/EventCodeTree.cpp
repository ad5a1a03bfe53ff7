/*
 * Turns indented lines into a tree held in one flat list, and follows a code through it as it is
 * typed or clicked. A parent is stored as an index and stands before its children, so a walk up
 * the parents ends at -1. KeyTyped and NodeClicked both open a node and make it current;
 * CollapseCodePath closes that path from the current node upwards.
 */
#include "events/EventCodeTree.h"

#include "platform/TextCodec.h"

#include <algorithm>

namespace qw {

void EventCodeTree::Load(const QString &fileName)
{
    QStringList lines;
    if (!text::readLines(fileName, lines))
        lines.clear();
    LoadLines(lines);
}

void EventCodeTree::LoadLines(const QStringList &lines)
{
    nodes_.clear();
    current_ = -1;
    // The last node seen at each level: the parent of a node one level deeper.
    QList<int> lastAtLevel;
    for (const QString &line : lines) {
        int level = 0;
        while (level < line.size()
               && (line.at(level) == QLatin1Char('\t') || line.at(level) == QLatin1Char(' ')))
            ++level;
        const QString text = line.mid(level).trimmed();
        if (text.isEmpty())
            continue;
        // A line indented deeper than its parent allows hangs under the deepest node so far.
        level = std::min(level, int(lastAtLevel.size()));
        Node node;
        node.text = text;
        node.level = level;
        node.parent = level > 0 ? lastAtLevel.at(level - 1) : -1;
        nodes_.append(node);
        // Drops the nodes of this level and deeper, so a later line cannot hang under a branch
        // that has ended. After lines at levels 0, 1, 2 and then 1, the list holds two entries:
        // the root and the new level 1 node.
        lastAtLevel.resize(level);
        lastAtLevel.append(int(nodes_.size()) - 1);
    }
}

QList<int> EventCodeTree::children(int parent) const
{
    QList<int> list;
    for (int i = 0; i < count(); ++i)
        if (nodes_.at(i).parent == parent)
            list.append(i);
    return list;
}

QString EventCodeTree::CodeOf(int index) const
{
    QString code;
    for (int i = index; i >= 0; i = nodes_.at(i).parent)
        code.prepend(nodes_.at(i).text.left(1));
    return code;
}

int EventCodeTree::FindCodeNode(const QString &code) const
{
    if (code.isEmpty())
        return -1;
    const QChar last = code.back();
    for (int i = 0; i < count(); ++i) {
        const Node &n = nodes_.at(i);
        // A code of three letters can only match a node at level 2, since roots are level 0.
        if (!n.text.startsWith(last, Qt::CaseInsensitive) || n.level + 1 != code.size())
            continue;
        if (code.size() >= 2
            && (n.parent < 0
                || !nodes_.at(n.parent).text.startsWith(code.at(code.size() - 2),
                                                        Qt::CaseInsensitive)))
            continue;
        return i;
    }
    return -1;
}

void EventCodeTree::Expand(int index)
{
    if (index >= 0 && index < count())
        nodes_[index].expanded = true;
}

void EventCodeTree::Collapse(int index)
{
    if (index >= 0 && index < count())
        nodes_[index].expanded = false;
}

void EventCodeTree::CollapseCodePath()
{
    for (int i = current_; i >= 0; i = nodes_.at(i).parent)
        nodes_[i].expanded = false;
    current_ = -1;
}

EventCodeTree::Typed EventCodeTree::KeyTyped(const QString &text, QChar key, bool wholeSelected)
{
    QString code;
    if (key == QLatin1Char('\b')) {
        Collapse(FindCodeNode(text));
        code = text.left(text.size() - 1);
    } else if (wholeSelected) {
        // The box still holds the old code, so each prefix is closed, longest first: TUP, then TU,
        // then T.
        for (int length = int(text.size()); length > 0; --length)
            Collapse(FindCodeNode(text.left(length)));
        code = key.toUpper();
    } else {
        code = text + key.toUpper();
    }

    // Backspace on a one-letter code leaves an empty box, which is accepted with no current node.
    if (code.isEmpty()) {
        CollapseCodePath();
        return {true, code};
    }
    const int found = FindCodeNode(code);
    if (found < 0)
        return {};
    Expand(found);
    current_ = found;
    return {true, code};
}

QString EventCodeTree::NodeClicked(int index)
{
    if (index < 0 || index >= count())
        return {};
    if (nodes_.at(index).level == 0)
        CollapseCodePath();
    Expand(index);
    current_ = index;
    return CodeOf(index);
}

} // namespace qw
