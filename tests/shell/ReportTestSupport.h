#pragma once

#include "shell/ReportDefinition.h"
#include "shell/report/ReportData.h"
#include "shell/report/ReportDocument.h"
#include "shell/report/ReportTemplate.h"
#include "shell/report/TextWidth.h"

#include <QDir>
#include <QFileInfo>

// The shipped report templates, read from the source tree.
inline QString reportsResourceDir()
{
    QString root = qEnvironmentVariable("QW_RESOURCES_DIR");
    if (root.isEmpty())
        root =
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../resources"));
    return QDir(root).filePath(QStringLiteral("Reports"));
}

inline qw::report::ReportTemplate shippedTemplate(const char *name)
{
    return qw::report::ReportTemplate::load(
        QDir(reportsResourceDir()).filePath(QString::fromLatin1(name) + QStringLiteral(".json")));
}

inline qw::ReportColumn column(const QString &section, int position, const QString &data, int width,
                               bool selected = true)
{
    qw::ReportColumn c;
    c.section = section;
    c.position = position;
    c.name = section;
    c.data = data;
    c.width = width;
    c.selected = selected;
    return c;
}

// The items of a page whose template object name starts with prefix followed by a digit (or
// equals it when exact).
inline QList<qw::report::ReportItem> itemsNamed(const qw::report::ReportPage &page,
                                                const QString &name)
{
    QList<qw::report::ReportItem> out;
    for (const qw::report::ReportItem &it : page.items) {
        if (it.name == name)
            out << it;
    }
    return out;
}

// The texts of a laid-out page that would be cut: a line wider than its box in the font it
// prints in, or a wrapped text whose lines are higher than its box. Each as "name: text", one
// after the other; empty when every text fits.
inline std::string cutTexts(const qw::report::ReportDocument &doc,
                            const qw::report::ReportPage &page)
{
    using qw::report::ReportItem;
    QStringList cut;
    for (const ReportItem &it : page.items) {
        if (it.kind != ReportItem::Kind::Text || it.text.isEmpty())
            continue;
        const qw::report::ReportFont &font = doc.fonts.at(it.font);
        const QStringList lines =
            it.wrapped ? it.text.split(QLatin1Char('\n')) : QStringList{it.text};
        bool fits = lines.size() * qw::report::lineHeight(font) <= it.rect.height() + 0.5;
        for (const QString &line : lines)
            fits = fits && qw::report::textWidth(font, line) <= it.rect.width();
        if (!fits)
            cut << it.name + QStringLiteral(": ") + it.text;
    }
    return cut.join(QStringLiteral(" | ")).toStdString();
}
