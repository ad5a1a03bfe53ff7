/*
 * Runs a list of SQL statements against one farm database and prints what they return as CSV.
 * run() reads the command line, sets a fixed clock if asked, gathers the statements, opens the
 * database and then sends each statement to printRows or to db::jet::exec, as returnsRows decides
 * from its words. The clock and DataPath are process-wide and are set before the database is
 * opened. Errors in the setup end the run with 2, while an error in a statement is caught inside
 * the loop and only changes the exit code.
 */
#include "SqlTool.h"

#include "CsvOutput.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>
#include <memory>

namespace qw::sqltool {
namespace {

const char *const kUsage =
    "usage: quillowen-sql --data DIR [--now \"YYYY-MM-DD HH:MM:SS\"] [-e SQL]... [FILE]\n"
    "Runs Jet SQL statements against DIR/Data/Master.db. Without -e, one statement per line of\n"
    "FILE or of standard input; blank lines and lines beginning -- are skipped.\n";

// The words of a statement outside quoted text and bracketed names, upper-cased.
QStringList wordsOf(const QString &sql)
{
    QStringList words;
    QString word;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n && sql.at(j) != close)
                ++j;
            // The loop's own ++i then steps past the closing mark. An unclosed quote leaves j at n
            // and ends the scan, and a doubled quote as in 'O''K' reads as two quoted runs side by
            // side, both skipped.
            i = j;
            if (!word.isEmpty())
                words << word.toUpper();
            word.clear();
            continue;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word.toUpper();
            word.clear();
        }
    }
    // A word that runs to the end of the text has no separator after it to close it.
    if (!word.isEmpty())
        words << word.toUpper();
    return words;
}

// Text from a file or standard input: UTF-8 when it reads as UTF-8, else Windows-1252 as the
// program's own scripts are written.
QString decodeScript(const QByteArray &bytes)
{
    // An answer of Windows1252 is not taken as final: the bytes are first tried as UTF-8 below,
    // and only bytes that are not valid UTF-8 are read as Windows-1252.
    if (text::detectEncoding(bytes) != text::Encoding::Windows1252)
        return text::decode(bytes);
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? text::fromWindows1252(bytes) : decoded;
}

QStringList statementsOf(const QString &script)
{
    QStringList statements;
    for (const QString &line : text::splitLines(script)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        // The line is kept as typed; the trimmed copy serves only the test above. A statement
        // cannot run over several lines, since each line kept becomes a statement of its own.
        statements << line;
    }
    return statements;
}

void printRows(db::Database &db, const QString &statement, QTextStream &out)
{
    db::Statement st = db::jet::prepare(db, statement);
    const int columns = st.columnCount();
    // A statement can pass returnsRows and still have no columns; it is run for its effect and
    // prints no header.
    if (columns == 0) {
        st.run();
        return;
    }
    // Rows are gathered first, so that a statement failing halfway prints nothing but its error.
    QStringList lines;
    QStringList header;
    QStringList declared;
    for (int c = 0; c < columns; ++c) {
        header << st.columnName(c);
        declared << st.declaredType(c);
    }
    lines << csvLine(header);
    while (st.step()) {
        QStringList fields;
        // The fields are quoted here, so they are joined directly: csvLine would quote them a
        // second time.
        for (int c = 0; c < columns; ++c)
            fields << csvField(csvValue(st.value(c), declared.at(c)));
        lines << fields.join(QLatin1Char(','));
    }
    for (const QString &line : lines)
        out << line << '\n';
    out.flush();
}

} // namespace

bool returnsRows(const QString &statement)
{
    // Only words outside quotes and brackets count: SELECT * INTO T FROM U changes data, while
    // SELECT [Into] FROM U returns rows. A statement without words gives false and so goes to
    // db::jet::exec.
    const QStringList words = wordsOf(statement);
    if (words.isEmpty())
        return false;
    const QString first = words.first();
    if (first == QLatin1String("SELECT"))
        return !words.contains(QLatin1String("INTO"));
    return first == QLatin1String("TRANSFORM") || first == QLatin1String("WITH")
           || first == QLatin1String("PRAGMA") || first == QLatin1String("VALUES")
           || first == QLatin1String("EXPLAIN");
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, QIODevice &input)
{
    QString dataFolder;
    QString now;
    QString file;
    QStringList statements;
    bool haveE = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Steps i onto the option's value, so that the loop does not read the value as an argument
        // of its own. The callers take an empty result as a failure and return 2.
        auto value = [&](const char *option) -> QString {
            if (i + 1 >= arguments.size()) {
                err << "error: " << option << " needs a value\n" << kUsage;
                return {};
            }
            return arguments.at(++i);
        };
        if (a == QLatin1String("--data")) {
            dataFolder = value("--data");
            if (dataFolder.isEmpty())
                return 2;
        } else if (a == QLatin1String("--now")) {
            now = value("--now");
            if (now.isEmpty())
                return 2;
        } else if (a == QLatin1String("-e")) {
            // Checked here and not through value(), whose empty result could not tell an empty
            // statement from a missing one.
            if (i + 1 >= arguments.size()) {
                err << "error: -e needs a statement\n" << kUsage;
                return 2;
            }
            statements << arguments.at(++i);
            haveE = true;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            out << kUsage;
            // A lone "-" is let through as FILE and stands for standard input further down.
            return 0;
        } else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
            err << "error: unknown option " << a << '\n' << kUsage;
            return 2;
        } else if (file.isEmpty()) {
            file = a;
        } else {
            err << "error: only one FILE may be given\n" << kUsage;
            return 2;
        }
    }
    if (dataFolder.isEmpty()) {
        err << "error: --data DIR is required\n" << kUsage;
        return 2;
    }

    // Declared before restoreClock and therefore destroyed after it: the clock is reset while the
    // FixedClock it points to still exists.
    std::unique_ptr<FixedClock> fixed;
    if (!now.isEmpty()) {
        QDateTime at = QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A date alone is accepted as midnight, so 2024-05-01 means 2024-05-01 00:00:00.
        if (!at.isValid())
            at = QDateTime(QDate::fromString(now, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!at.isValid()) {
            err << "error: --now takes \"YYYY-MM-DD HH:MM:SS\", not " << now << '\n';
            return 2;
        }
        fixed = std::make_unique<FixedClock>(at);
        setClock(fixed.get());
    }
    // The destructor resets the clock on each return below, the early ones included, so a later
    // call in the same process does not keep this run's time.
    struct RestoreClock {
        ~RestoreClock() { setClock(nullptr); }
    } restoreClock;

    // With -e given, neither FILE nor the input is read.
    if (!haveE) {
        QByteArray bytes;
        if (file.isEmpty() || file == QLatin1String("-")) {
            bytes = input.readAll();
        } else {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                err << "error: cannot read " << file << ": " << f.errorString() << '\n';
                return 2;
            }
            bytes = f.readAll();
        }
        statements = statementsOf(decodeScript(bytes));
    }

    Tdm tdm;
    // Made absolute once, so that the path no longer depends on the working directory.
    DataPath = QDir::cleanPath(QDir(dataFolder).absolutePath());
    tdm.SetDB(DataPath + QStringLiteral("/Data/Master.db"));
    try {
        tdm.OpenDatabase();
    } catch (const Error &e) {
        err << "error: " << e.message() << '\n';
        return 2;
    }

    bool failed = false;
    for (const QString &statement : statements) {
        try {
            if (returnsRows(statement))
                printRows(tdm.db, statement, out);
            else
                db::jet::exec(tdm.db, statement);
        } catch (const Error &e) {
            // Rows already printed go out before the error text, which keeps both in statement
            // order when the two streams end in the same place.
            out.flush();
            err << "error: " << e.message() << '\n';
            err.flush();
            failed = true;
        } catch (const std::exception &e) {
            out.flush();
            err << "error: " << e.what() << '\n';
            err.flush();
            failed = true;
        }
    }
    out.flush();
    tdm.CloseDatabase();
    return failed ? 1 : 0;
}

} // namespace qw::sqltool
