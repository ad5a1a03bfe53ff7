#pragma once

#include "shell/ReportDefinition.h"
#include "shell/report/ReportData.h"
#include "shell/report/ReportDocument.h"
#include "shell/report/ReportTemplate.h"

#include <QDir>
#include <QFileInfo>

// The shipped report templates, read from the source tree.
inline QString reportsResourceDir()
{
    QString root = qEnvironmentVariable("QW_RESOURCES_DIR");
    if (root.isEmpty())
        root = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../resources"));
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
