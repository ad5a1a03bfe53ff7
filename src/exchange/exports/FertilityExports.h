#pragma once

#include <QString>

namespace qw {
class Progress;
class Tdm;
} // namespace qw

// The fertility files the farm sends to advisers: the InCalf Fertility Focus file and the ABS
// GMS corrective-mating file.
namespace qw::exports {

// Writes the InCalf file of the herd to target: first the line "Farmer ID,<herd>,<name>,<town>",
// always there, then one line per cow of the herd from definition "InCalf" (herdRecording) or
// "InCalfNoLact". Settings/CheckInCalf.SQL runs first. Returns the cow lines written. Raises when
// the file cannot be written; an earlier file then stays.
int WriteInCalfFile(Tdm &dm, const QString &herdCode, bool herdRecording, const QString &target,
                    Progress *progress = nullptr);

enum class GmsCows { All, Unmated, Group };

// What the GMS mail says of the cows chosen: "All Cows", "Unmated Cows" or the group's name.
QString gmsChoiceText(GmsCows cows, const QString &group);

// Writes the GMS file of the herd's cows (all current ones, the unmated ones, or those of the
// management group's file Groups/<group>.txt, always limited to the herd) to target, one line
// per cow ordered by cow number as text, no title line. Returns the rows written; the file is
// written, empty, also without a row. Raises InOutError for a missing group file and
// InvalidInput for a group name that cannot be a file name.
int WriteGMSFile(Tdm &dm, const QString &herdCode, GmsCows cows, const QString &group,
                 const QString &target, Progress *progress = nullptr);

} // namespace qw::exports
