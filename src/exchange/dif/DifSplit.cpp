#include "exchange/dif/DifSplit.h"

#include "core/Errors.h"
#include "core/FileUtils.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/RecordDefinition.h"
#include "platform/Progress.h"
#include "platform/TextCodec.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <climits>
#include <memory>
#include <queue>
#include <vector>

namespace qw::dif {
namespace {

// The characters of lines sorted in memory at a time: about 25 MB of lines.
constexpr qsizetype kRunCharacters = 8 << 20;

// The working folder of the sorted runs, and a record file being written, beside the split files:
// names no split file's mask ("DIF.*") takes.
const QString kRunsName = QStringLiteral("DIF-runs-");
const QString kPartName = QStringLiteral("DIF-part-");

// What a split the program did not live to finish left in folder.
void removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList({kRunsName + QLatin1Char('*'), kPartName + QStringLiteral("*.tmp")},
                           QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            DeleteTree(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

bool before(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// Lines given in any order, taken back sorted without regard to letter case, equal ones in the
// order given. A run of lines is sorted in memory; when a file has more, each run is written to
// a temporary folder and the runs are merged as they are read back.
class SortedLines {
public:
    explicit SortedLines(QString folder) : folder_(std::move(folder)) {}

    void add(const QString &line)
    {
        run_.append(line);
        runCharacters_ += line.size();
        if (runCharacters_ >= kRunCharacters)
            writeRun();
    }

    // After the last line is added: the lines can be taken.
    void finish()
    {
        std::stable_sort(run_.begin(), run_.end(), before);
        if (runs_.empty())
            return;
        if (!run_.isEmpty())
            writeRun();
        for (std::size_t r = 0; r < runs_.size(); ++r)
            pull(r);
    }

    bool next(QString &line)
    {
        if (runs_.empty()) {
            if (taken_ >= run_.size())
                return false;
            line = std::move(run_[taken_++]);
            return true;
        }
        if (heap_.empty())
            return false;
        const std::size_t r = heap_.top();
        heap_.pop();
        line = std::move(runs_[r]->line);
        pull(r);
        return true;
    }

private:
    struct Run {
        QFile file;
        QDataStream in;
        QString line; // the next line of the run
    };

    QString folder_;
    QStringList run_;
    qsizetype runCharacters_ = 0;
    qsizetype taken_ = 0;
    std::unique_ptr<QTemporaryDir> dir_;
    std::vector<std::unique_ptr<Run>> runs_;
    // The runs by their next line; between equal lines, the earlier run first.
    struct Later {
        const std::vector<std::unique_ptr<Run>> *runs;
        bool operator()(std::size_t a, std::size_t b) const
        {
            const int c = (*runs)[a]->line.compare((*runs)[b]->line, Qt::CaseInsensitive);
            return c > 0 || (c == 0 && a > b);
        }
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, Later> heap_{Later{&runs_}};

    void writeRun()
    {
        std::stable_sort(run_.begin(), run_.end(), before);
        if (!dir_) {
            dir_ = std::make_unique<QTemporaryDir>(
                QDir(folder_).filePath(kRunsName + QStringLiteral("XXXXXX")));
            if (!dir_->isValid())
                throw InOutError(QStringLiteral("Cannot make a working folder in %1: %2")
                                     .arg(QDir::toNativeSeparators(folder_), dir_->errorString()));
        }
        auto run = std::make_unique<Run>();
        run->file.setFileName(dir_->filePath(QString::number(runs_.size())));
        if (!run->file.open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw InOutError(QStringLiteral("Cannot write %1: %2")
                                 .arg(run->file.fileName(), run->file.errorString()));
        QDataStream out(&run->file);
        for (const QString &line : std::as_const(run_))
            out << line;
        if (out.status() != QDataStream::Ok || !run->file.flush() || !run->file.seek(0))
            throw InOutError(QStringLiteral("Cannot write %1: %2")
                                 .arg(run->file.fileName(), run->file.errorString()));
        run->in.setDevice(&run->file);
        runs_.push_back(std::move(run));
        run_.clear();
        runCharacters_ = 0;
    }

    void pull(std::size_t r)
    {
        Run &run = *runs_[r];
        if (run.in.atEnd())
            return;
        run.in >> run.line;
        if (run.in.status() != QDataStream::Ok)
            throw InOutError(QStringLiteral("Cannot read %1.").arg(run.file.fileName()));
        heap_.push(r);
    }
};

// Writes a record file that the import reads back to the very lines written: in Windows-1252
// while every line fits it, in UTF-8 after a byte-order mark once one does not, or when the
// Windows-1252 bytes would be read as UTF-8 (or begin like a byte-order mark). Written to a
// temporary file beside the target, which takes the target's place at commit.
class RecordFileWriter {
public:
    explicit RecordFileWriter(QString path) : path_(std::move(path)), file_(newTemporary()) {}

    void write(const QString &line)
    {
        if (!line.isValidUtf16())
            throw InvalidInput(
                QStringLiteral("A line for %1 holds a character that cannot be written.")
                    .arg(path_));
        if (windows1252_ && !text::fitsWindows1252(line))
            toUtf8();
        QByteArray bytes = windows1252_ ? text::toWindows1252(line) : line.toUtf8();
        bytes.append("\r\n", 2);
        if (windows1252_)
            scanner_.feed(bytes);
        put(*file_, bytes);
    }

    void commit()
    {
        if (windows1252_ && scanner_.found() != text::Encoding::Windows1252)
            toUtf8();
        if (!file_->flush())
            throw InOutError(
                QStringLiteral("Cannot write %1: %2").arg(path_, file_->errorString()));
        file_->close();
        MoveFileOver(file_->fileName(), path_);
        file_->setAutoRemove(false);
    }

private:
    QString path_;
    std::unique_ptr<QTemporaryFile> file_;
    bool windows1252_ = true;
    text::EncodingScanner scanner_;

    std::unique_ptr<QTemporaryFile> newTemporary() const
    {
        auto file =
            std::make_unique<QTemporaryFile>(QFileInfo(path_).absolutePath() + QLatin1Char('/')
                                             + kPartName + QStringLiteral("XXXXXX.tmp"));
        if (!file->open())
            throw InOutError(QStringLiteral("Cannot write %1: %2").arg(path_, file->errorString()));
        return file;
    }

    void put(QFile &file, const QByteArray &bytes) const
    {
        if (file.write(bytes) != bytes.size())
            throw InOutError(QStringLiteral("Cannot write %1: %2").arg(path_, file.errorString()));
    }

    // What is written so far, every character of it in Windows-1252, again in UTF-8.
    void toUtf8()
    {
        std::unique_ptr<QTemporaryFile> utf8 = newTemporary();
        put(*utf8, QByteArray("\xEF\xBB\xBF", 3));
        if (!file_->flush() || !file_->seek(0))
            throw InOutError(
                QStringLiteral("Cannot write %1: %2").arg(path_, file_->errorString()));
        for (;;) {
            const QByteArray piece = file_->read(1 << 20);
            if (piece.isEmpty())
                break;
            put(*utf8, text::fromWindows1252(piece).toUtf8());
        }
        file_ = std::move(utf8);
        windows1252_ = false;
    }
};

} // namespace

QStringList SplitDIF(const QString &fileName, const QString &outFolder, Progress *progress)
{
    if (progress) {
        progress->setStatus(QStringLiteral("Pre-Processing DIF File"));
        progress->setPosition(0);
    }
    removeLeftovers(outFolder);
    SortedLines sorted(outFolder);
    QString line;
    {
        RecordLines source(fileName);
        if (progress)
            progress->setMaximum(int(std::min<qint64>(source.lineCount(), INT_MAX)));
        while (source.next(line)) {
            if (progress && (source.lineNumber() & 4095) == 0) {
                progress->setPosition(int(std::min<qint64>(source.lineNumber(), INT_MAX)));
                progress->breathe();
            }
            if (!isRecordType(line.left(3)))
                continue;
            // Half a UTF-16 pair, which no encoding writes, would not read back.
            if (!line.isValidUtf16())
                throw InvalidInput(
                    QStringLiteral(
                        "%1 cannot be split: its line %2 holds a character that cannot be written.")
                        .arg(QDir::toNativeSeparators(fileName))
                        .arg(source.lineNumber()));
            sorted.add(line);
        }
    }
    sorted.finish();

    // Every line is read before anything on disk changes.
    DeleteFilesByMask(QDir(outFolder).filePath(QStringLiteral("DIF.*")));
    QStringList written;
    std::unique_ptr<RecordFileWriter> part;
    QString type;
    const auto close = [&] {
        if (!part)
            return;
        part->commit();
        part.reset();
        written << QDir(outFolder).filePath(QStringLiteral("DIF.") + type);
    };
    while (sorted.next(line)) {
        if (part && line.left(3).compare(type, Qt::CaseInsensitive) != 0)
            close();
        if (!part) {
            type = line.left(3);
            part = std::make_unique<RecordFileWriter>(
                QDir(outFolder).filePath(QStringLiteral("DIF.") + type));
        }
        part->write(line);
    }
    close();
    return written;
}

void CleanPCF(const QString &fileName, const QString &difType)
{
    std::unique_ptr<RecordFileWriter> kept;
    {
        RecordLines source(fileName);
        QString line;
        while (source.next(line)) {
            if (line.left(3) != difType)
                continue;
            if (!kept)
                kept = std::make_unique<RecordFileWriter>(fileName);
            kept->write(line);
        }
    }
    if (kept)
        kept->commit();
    else
        DeleteIfExists(fileName);
}

} // namespace qw::dif
