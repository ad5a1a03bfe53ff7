#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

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

} // namespace qw::fuzz
