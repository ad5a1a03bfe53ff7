#pragma once

namespace qw {

struct CommandLine;
class TfrmMain;
class TfrmWelcome;

// The start-up sequence and what follows the splash, tied to the windows: the sequence's status
// texts go to the splash window, its first step shows the trace with "CHECK", and its last step
// starts the splash timer, whose tick runs the change log, the workability collection and the
// data-copy reminder.
void wireStartup(TfrmMain &main, TfrmWelcome &splash, const CommandLine &commandLine);

// The whole run of the program, from the single-instance check to the end of the message loop.
// Returns the exit code.
int runProgram(int &argc, char **argv);

} // namespace qw
