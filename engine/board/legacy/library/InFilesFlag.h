#pragma once
// The library's in-files flag: 1 while saved images are loaded and
// inspected as if they were live camera images (the saved-image inspections
// and the crawl test set it for the length of a load). Component algorithms
// read it to draw their plots and to keep device types made from files.

// Sets the flag (logged).
void set_in_files(int flag);
// The flag: 1 while images come from files, else 0.
int get_in_files();
