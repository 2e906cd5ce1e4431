#pragma once
// The per-board inspection settings file "<board>.pro.xml": its default
// text and the groups the product generator's reader adds to a file that
// lacks them. Additions parse the file, append the group as the last child
// of "Config" and write the file back through the engine's XML writer
// (declaration, CR LF); every write replaces the file whole, so a failed
// write leaves the user's file as it was.

#include <string>
#include <utility>
#include <vector>

// The product generator's default file, exactly as written.
const std::string& DefaultProXmlText();

// Writes the default file (temp-then-rename); false when it cannot be
// written.
bool WriteDefaultProXmlFile(const std::string& path);

using ProXmlValues = std::vector<std::pair<std::string, std::string>>;

// Appends the group with its values (no attributes) to the file's "Config"
// and writes the file back; false when the file cannot be parsed or written.
bool AddProXmlGroup(const std::string& path, const std::string& group, const ProXmlValues& values);

// Gives the group each of the values it lacks or holds empty and writes the
// file back (also when nothing was missing); false when the file cannot be
// parsed, has no such group or cannot be written.
bool CompleteProXmlGroup(const std::string& path, const std::string& group,
                         const ProXmlValues& values);

// The height calibration a saved set of the board was scanned under, which
// an off-line station's board settings load: "<base><board>@<scale>.txt"
// for scale index 0, else "<base><board><index>@<scale>.txt".
std::string BoardHeightCalibrationFileName(const std::string& base, const std::string& board,
                                           int scaleIndex, const std::string& scale);
