#pragma once

#include <QString>
#include <QStringList>

namespace qw {
class Progress;
}

// Splitting a combined DIF file into one record file per type, and cleaning one down to a type.
// The source is read a line at a time (dif::RecordLines), with its limits; the files written read
// back, each on its own as the import reads it, to exactly the lines the source gave.
namespace qw::dif {

// Splits a combined DIF file into one file per record type in outFolder, named "DIF." + the
// type ("DIF.102", "DIF.103" ...), each holding its type's lines sorted without regard to letter
// case (lines that compare equal keep their order), written with CR LF in Windows-1252; a file
// whose lines Windows-1252 cannot carry, or whose Windows-1252 bytes would be read as another
// encoding, is written in UTF-8 after a byte-order mark. Lines whose first three characters are
// not letters or digits are left out. The whole source is read first (sorted in memory, or in
// runs in a temporary folder in outFolder when it is large); only then are the old DIF.* files of
// the folder deleted. Returns the files written, in type order.
QStringList SplitDIF(const QString &fileName, const QString &outFolder,
                     Progress *progress = nullptr);

// Keeps in fileName only the lines that begin with difType; deletes the file when none is left.
void CleanPCF(const QString &fileName, const QString &difType);

} // namespace qw::dif
