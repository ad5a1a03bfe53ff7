#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qw {
class Tdm;
}

// What the fuzz targets share: the input as text, a scratch folder, and a farm database whose
// statements are undone after each input and stopped when they run too long.
namespace qw::fuzz {

// The input as the program would read it from a file: UTF-8 (invalid bytes replaced).
QString text(const uint8_t *data, size_t size);

// A folder of this run's own, removed at exit.
const QTemporaryDir &scratch();

// A new farm with every table and the reference rows, opened once. Its texts are capped at 1 MB
// and a statement is interrupted after a few million steps, so that no input runs for long.
db::Database &farm();

// A data module on a new farm of its own, installed as the program's data module, with a
// program folder (ProgramFolder) holding copies of the shipped record definitions, settings and
// queries, the data folder (DataPath) beside it, and the clock standing at a fixed day. Its
// statements are bounded as farm()'s are.
Tdm &dataModule();

// Copies the shipped folder (Defs, Settings ...) into the program folder again, over what an
// input wrote there.
void restoreShipped(const QString &folder);

// Stops the run with a message when what a reader left behind is wrong: libFuzzer keeps the input
// as a finding.
void require(bool holds, const char *what);

} // namespace qw::fuzz
