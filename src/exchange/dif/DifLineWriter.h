#pragma once

#include "exchange/dif/RecordDefinition.h"

#include <QByteArray>
#include <QString>

namespace qw::db {
class Statement;
}

// Writing the fields of a record line straight from a statement's row into the file's
// Windows-1252 bytes. It writes exactly what encodeField (DifLine.h) and the code page would:
// the values a record file mostly holds (whole numbers, day serials, ASCII text, Null) are
// formatted by hand without a QVariant or a QString in between, and every other value goes
// through encodeField itself, so the two never differ.
namespace qw::dif {

class FieldWriter {
public:
    explicit FieldWriter(const FieldDef &field);

    // Appends the field of column `column` of the statement's current row. A value that does
    // not fit its width appends nothing, gives false and leaves encodeField's reason in *why.
    bool append(QByteArray &out, const db::Statement &row, int column, QString *why) const;

private:
    enum class Kind { Nothing, Text, Number, Date, Scaled, Other };
    bool appendQuickly(QByteArray &out, const db::Statement &row, int column) const;

    FieldDef field_;
    Kind kind_;
    int width_;
};

} // namespace qw::dif
