#pragma once
// The saved image sets of an off-line station, found once at start-up in the
// off-line directory and offered when a board request starts there.
//
// A folder whose name contains "@" is an image set; its name comes from its
// first "*.pgm" file, up to the first ".". A name with "_rep" carries a
// report number: it goes to the dated list as the text after "_rep", two
// spaces and the creation date of that file ("dd/mm/yyyy  hh:mm", local
// time), mapped to its board name (the part before "_rep", cut at its first
// "#"). Any other name, cut at its first "#", goes to the board list. Names
// that are not safe file names are skipped with a log line: they become parts
// of scale-file and image-folder paths later.
//
// The lists are process globals, filled at start-up and never cleared; they
// are guarded by their own lock.

#include "engine/frame/config/OfflineStation.h"

#include <map>
#include <string>
#include <vector>

struct OfflineImageSetLists
{
    std::vector<std::string> boards;               // sets without a report number
    std::vector<std::string> dated;                // "<report>@<scale>  dd/mm/yyyy  hh:mm"
    std::map<std::string, std::string> boardNames; // dated text -> board name
};

// Walks `directory` (Windows-style; empty means "\temp") for image-set
// folders, recursing into the others. When nothing can be listed, prints
// "No Images in the directory <directory> " on the message list. Answers true.
bool ScanOfflineImageFolders(const std::string& directory);

// Adds the image set of one folder (Windows-style); false when it holds no
// "*.pgm" file or its set name is not a safe name.
bool AddOfflineImageSet(const std::string& folder);

// True when either list holds an image set.
bool HasOfflineImageSets();

// A copy of the lists.
OfflineImageSetLists GetOfflineImageSets();

// The report number of the last image set chosen (0 until one is chosen).
int GetOfflineReportNumber();
void SetOfflineReportNumber(int number);

// Empties the lists and the report number (tests only).
void ClearOfflineImageSetsForTesting();
