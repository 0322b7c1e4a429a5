#pragma once
// The download command's convenience options as answers to the selection dialog, in the
// scripted service's form, so that the dialog runs for real: --list sop1=A01 types A01 into the
// first sales box, --list pop2=S100/P5 types the supplier in 8 characters, "-" and the code into
// the second purchase box (as the dialog writes it), --list sop2= empties a box; OK is pressed
// after the boxes are filled.

#include <string>
#include <vector>

namespace host {

struct DownloadListEntry {
  bool purchase = false;
  int slot = 0;      // from 0
  std::string text;  // what the box gets
};

// Reads one --list value; fails with std::invalid_argument saying what is wrong with it.
DownloadListEntry DownloadListAnswer(const std::string& value);
// The dialog's answer: the boxes of every --list in order, then OK.
std::string DownloadDialogAnswer(const std::vector<std::string>& lists);

}  // namespace host
