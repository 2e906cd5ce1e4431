#pragma once
// The text lines of a board's failures: the location lines of the errors
// log and the error ticket, the one-line panel verdict for the line
// ("C:/tmp/lastpanelresults.txt"), and the end-of-board marker log.

#include <string>

// Appends the lines of the failed locations to the errors log's and the
// ticket's texts (either may be null).
void WriteLogFiles(std::string* errorsLog, std::string* ticket);
// Writes "C:/tmp/lastpanelresults.txt": "B1,<barcode>,P", or "B1,<barcode>,F"
// followed by ",B<panel>,F<mask>" for every failed panel, without a line end.
void write_last_panel_results();
// The first call opens "log\RepFileMissingLog.log" (never creating it) and
// keeps it open; later calls write the text to it.
void WriteToRepFileMissgingLop(const std::string& text);

namespace kyv::results
{

// The panel verdict of a board: 256 panel words of failed flags.
std::string PanelVerdictLine(const std::string& barcode, const int (&panelFlags)[256],
                             bool anyFailure);

} // namespace kyv::results
