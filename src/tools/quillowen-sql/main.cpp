#include "SqlTool.h"

#include "core/SharedGlobals.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillowen-sql"));
    // The tool stands beside the program, so a data folder it creates gets the shipped group
    // files and report templates as the program's own would.
    qw::ProgramFolder = QCoreApplication::applicationDirPath();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    return qw::sqltool::run(QCoreApplication::arguments(), out, err, input);
}
