#pragma once

namespace qw {

class InternetTransfer;

// Points the exports' sending seams at a transfer core: what goes to an address-book entry
// (centre uploads, registrations, DIF sets, fertility and mating files) goes through its
// AddressBookSend, and the data copy goes to the maker's FTP server (Config.Ini, section FTP,
// folder key Upload, "/Incoming" when unset). The program calls it at start-up with
// InternetTransfer::instance().
void sendExportsThrough(InternetTransfer &net);

} // namespace qw
