// The pieces the corpus-driven fuzz driver inserts into list files.

#include <string>
#include <vector>

// Supplies tabs and line ends, alone and in whole rows, including two rows whose first fields
// differ only in letter case, and a run of 300 characters.
const std::vector<std::string>& FuzzPieces()
{
    // The nul piece needs the count constructor, as a plain "\0" literal would become an empty
    // string.
    static const std::vector<std::string> pieces = {"\t",
                                                    "\t-",
                                                    "\r\n",
                                                    "\n",
                                                    "\r",
                                                    "-",
                                                    "\t\t",
                                                    "\xe9\xff",
                                                    "ID_MRU\t-\r\n",
                                                    "A\tx\r\na\ty\r\n",
                                                    std::string(300, 'w'),
                                                    std::string(1, '\0')};
    return pieces;
}
