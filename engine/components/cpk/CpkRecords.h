#pragma once
// The process capability records: for every CAD row of the loaded board the
// sums of its X and Y placement offsets and its error counts, accumulated
// board after board, loaded from and saved to cpk/<board>.cpk.
//
// The table is sized for the board's row count at each board load (a later
// board with more rows gets them all) and nothing is recorded beyond it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kCpkNameRoom = 20;

struct CpkRecord
{
    int status = 0; // 0 empty, 1 counted, -1 a row that is no CpK component
    int sumX = 0;
    int sumX2 = 0;
    int sumY = 0;
    int sumY2 = 0;
    int n = 0;
    int missing = 0;
    int offsetErrors = 0;
    int polarityErrors = 0;
    int skewErrors = 0;
    std::string name; // at most kCpkNameRoom - 1 characters
};

// One "d" line of a .cpk file (the two widths are read and kept for the
// report). nullopt for any other line, or one without all its values, with
// a negative count or a sum of squares that cannot be.
struct CpkLine
{
    std::string name;
    int widthX = 0;
    int widthY = 0;
    CpkRecord record;
};
std::optional<CpkLine> parse_cpk_line(std::string_view line);
std::string format_cpk_line(const std::string& name, int widthX, int widthY, const CpkRecord& r);
// Lines of a .cpk file are read with room for 100 characters.
inline constexpr std::size_t kCpkLineRoom = 101;

// The CpK file name ("cpk/<board>.cpk") and the test file name (the board
// file name): from the current board, or from a typed name. nullopt (logged)
// when the name is no plain file name.
struct CpkFileNames
{
    std::string cpkFile;
    std::string testFile;
};
std::optional<CpkFileNames> make_cpk_file_name(const std::string& typed, bool fromBoard);

// 1 with the table sized for the board's rows, -1 with CpK off.
int ensure_cpk_records();
void clear_cpk_records();
// One board's measures of a row; nothing without the table, with CpK off or
// for a row beyond the table.
void add_cpk_sample(int row, int x, int y, int missing, int offsetError, double skew, int polarity);
// Loads the board's records (ask: the board name from the console).
void load_cpk(int ask);
// Saves the records to the board's file; 0, or -1 when nothing was saved.
int save_cpk();

// The table as it stands (records below cpk_max) and cpk_max.
std::vector<CpkRecord> cpk_records();
int cpk_max();
