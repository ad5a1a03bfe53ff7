#include "core/db/ReferenceRows.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace qw::db;

namespace {

QByteArray settingsFile(const QString &name)
{
    QFile f(qEnvironmentVariable("QW_RESOURCES_DIR") + "/Settings/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Every line ends in CR LF and the text is plain Windows-1252 without control characters.
void expectWindowsText(const QByteArray &bytes)
{
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            EXPECT_EQ(bytes[i - 1], '\r') << "bare LF at " << i;
        else if (bytes[i] == '\r')
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n');
        else
            EXPECT_TRUE(bytes[i] == '\t' || uchar(bytes[i]) >= 0x20);
    }
}

struct Node {
    QString text;
    int level;
    int parent; // index, -1 for a root
    QString code;
};

// The tree as the tree view's text loader builds it: one node per line, a leading tab per level.
QList<Node> loadTree(const QByteArray &bytes)
{
    QList<Node> nodes;
    QList<int> path;
    for (const QByteArray &raw : bytes.split('\n')) {
        QString line = QString::fromLatin1(raw).remove('\r');
        if (line.trimmed().isEmpty())
            continue;
        int level = 0;
        while (line.startsWith('\t')) {
            line.remove(0, 1);
            ++level;
        }
        path.resize(level);
        const int parent = path.isEmpty() ? -1 : path.last();
        const QString code = (parent < 0 ? QString() : nodes[parent].code) + line.at(0);
        path << nodes.size();
        nodes << Node{line, level, parent, code};
    }
    return nodes;
}

// The event page's lookup of a typed code: the first node, in tree order, that starts with the
// code's last letter at the code's depth under a parent starting with the letter before it.
int findCodeNode(const QList<Node> &nodes, const QString &code)
{
    for (int i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        if (!n.text.startsWith(code.back()) || n.level + 1 != code.size())
            continue;
        if (code.size() >= 2 && !nodes[n.parent].text.startsWith(code.at(code.size() - 2)))
            continue;
        return i;
    }
    return -1;
}

std::string sorted(const QSet<QString> &codes)
{
    QStringList list(codes.begin(), codes.end());
    list.sort();
    return list.join(' ').toStdString();
}

QSet<QString> eventCodeSet()
{
    QSet<QString> codes;
    for (const reference::EventCode &c : reference::eventCodes())
        codes << c.code;
    return codes;
}

} // namespace

TEST(ShippedSettings, EventTreesOfferExactlyTheEventCodes)
{
    const QSet<QString> known = eventCodeSet();
    QSet<QString> single;
    for (const QString name : {"TreeText.txt", "GroupText.txt"}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = settingsFile(name);
        expectWindowsText(bytes);
        const QList<Node> nodes = loadTree(bytes);
        ASSERT_FALSE(nodes.isEmpty());
        QSet<QString> offered;
        for (int i = 0; i < nodes.size(); ++i) {
            const Node &n = nodes[i];
            if (n.level == 0) {
                EXPECT_TRUE(QString("CDFHLMPSTVX").contains(n.code)) << n.code.toStdString();
            }
            // Typing the node's code finds this very node.
            EXPECT_EQ(findCodeNode(nodes, n.code), i) << n.code.toStdString();
            const bool leaf = i + 1 == nodes.size() || nodes[i + 1].level <= n.level;
            if (leaf) {
                EXPECT_TRUE(known.contains(n.code))
                    << "leaf without an event code: " << n.code.toStdString();
            }
            if (known.contains(n.code))
                offered << n.code;
        }
        if (name == "TreeText.txt") {
            single = offered;
            // Every code but the abortion the program records itself can be entered.
            QSet<QString> typed = known;
            typed.remove("A");
            EXPECT_EQ(sorted(offered), sorted(typed));
        } else {
            // Calvings need each calf's details, so they are entered one cow at a time.
            EXPECT_EQ(sorted(offered.subtract(single)), "");
            EXPECT_EQ(findCodeNode(nodes, "CN"), -1);
            EXPECT_NE(findCodeNode(nodes, "PI"), -1);
        }
    }
}

TEST(ShippedSettings, EventColoursGiveBothColoursOfEveryEventNumber)
{
    const QByteArray bytes = settingsFile("EventColours.Ini");
    expectWindowsText(bytes);
    QString section;
    QMap<QString, QStringList> keys;
    const QRegularExpression colour("^(cl[A-Za-z]+|\\$[0-9A-F]{8})$");
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith('[')) {
            section = line.mid(1, line.size() - 2);
        } else if (line.contains('=')) {
            keys[section] << line.section('=', 0, 0);
            EXPECT_TRUE(colour.match(line.section('=', 1)).hasMatch()) << line.toStdString();
        }
    }
    QStringList numbers;
    for (int n = 1; n <= 11; ++n)
        numbers << QString::number(n);
    EXPECT_EQ(keys.value("FG"), numbers);
    EXPECT_EQ(keys.value("BG"), numbers);
}
