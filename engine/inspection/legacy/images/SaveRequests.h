#pragma once
// Save requests of component images from the command file ("i <name>
// <count>"): the next <count> components of a type (or of a name) are saved,
// and when a request is served whole its images are moved to img_tmp and
// packed into "out_box/img_<name>.taz" (tar, gzip). No shell is involved:
// files are moved natively and the archive programs are started with an
// argument list.

#include <string>

// Adds a request (a name of two or more characters, at most 32 requests,
// count held to 1-10) or, for a one-letter name, sets the type-letter filter
// and the save count. The number of requests.
int insert_command_value(const std::string& name, int value);

// Serves the first request of `text` (kind 't' type, 'n' name): 1 when one
// was served.
int take_save_request(const std::string& text, char kind);

// Archives the images of the request served last when it was completed.
void build_taz_archive();
