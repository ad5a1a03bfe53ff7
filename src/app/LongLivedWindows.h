#pragma once

namespace qw {

class StartupWindows;

// Lets each subsystem put its frame into its page of the main window. Called before the main
// window is made.
void registerPageFrames();

// Adds, in their fixed order, the data module and the windows that live for the whole run:
// dm, frmMain, frmImport, frmGauge, frmBullListC, frmBullListP, frmSelectCowName, frmSelectCow,
// frmGroupEvent, frmPosition, frmAddCalf, frmDonor, frmInternet, frmSort, frmHerds,
// frmConnection. Each sets its instance variable when made.
void addLongLivedWindows(StartupWindows &windows);

} // namespace qw
