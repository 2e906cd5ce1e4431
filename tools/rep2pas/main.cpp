// rep2pas <mode> <report> <last>: the stand-in of the scan-calibration
// program. It writes its answer ("rep2pas mode <mode> on <report>") on its
// output, which the engine keeps as the answer file; in mode 2 it also
// writes data/general_type_smo_nor_pas.csv below the working folder, with
// the records of REP2PAS_RECORDS (a file) or one fixed record. It exits with
// REP2PAS_EXIT (default 0) and writes REP2PAS_ERROR, when set, on its error
// output.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{

const char* Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool WriteRecords()
{
    std::string records = "! PAS records\nt pa_0100x0100f000 0 0\np 100 50 0 0 0 0\n"
                          "p 300 150 0 0 0 0\ne\n";
    if (const char* source = std::getenv("REP2PAS_RECORDS"))
    {
        std::ifstream in(source, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream text;
        text << in.rdbuf();
        records = text.str();
    }
    std::ofstream out("data/general_type_smo_nor_pas.csv", std::ios::binary);
    out << records;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: rep2pas <mode> <report> <last>\n";
        return 2;
    }
    const std::string mode = argv[1];
    std::cout << "rep2pas mode " << mode << " on " << argv[2] << " " << argv[3] << "\n";
    if (mode == "2" && !WriteRecords())
    {
        std::cerr << "rep2pas: data/general_type_smo_nor_pas.csv could not be written\n";
        return 3;
    }
    if (*Environment("REP2PAS_ERROR"))
        std::cerr << Environment("REP2PAS_ERROR");
    return std::atoi(Environment("REP2PAS_EXIT"));
}
