// The pieces the corpus-driven fuzz driver inserts into placement files.

#include <string>
#include <vector>

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "d",           "D",           "f",  "o",  "l",   "L",  "b",   "B",    "P",
        "w",           " ",           "\r", "\n", "-",   "$$", "y",   "x",    "f",
        ":",           "_",           "ca", "c",  "e",   "n",  "pa_", "wbr_", "2147483647",
        "-2147483648", "99999999999", "0",  "45", "-90", "\t"};
    return pieces;
}
