// Feeds one input as a fiducial-model log to its reader. Reading may not
// crash or hang, and a record the reader accepts as able to map is mapped
// both ways (under the sanitizers, nothing in that may misbehave).

#include "engine/board/legacy/geometry/FiducialModelLog.h"
#include "engine/board/legacy/geometry/FiducialModelState.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader takes a stream, so the bytes go through a temporary file that disappears when it
    // is closed.
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    // Writing leaves the position at the end; without going back, the reader would find no lines.
    std::rewind(file);
    fid_model_params record;
    read_fid_model_lines(file, record);
    std::fclose(file);
    refresh_fid_model_angle(record);
    // Type 0 or a reported problem ends the input here, so such a record never reaches the shared
    // state.
    if (record.type == 0 || fid_model_problem(record) != nullptr)
        return 0;
    FidModelState& state = fid_model_state();
    // The mapping calls take no record, so it is put into the process-wide state first.
    state.Selected() = record;
    const double logical[2] = {123456.0, -98765.0};
    double physical[2] = {0.0, 0.0}, back[2] = {0.0, 0.0};
    // The way back runs only when the first mapping returns 1; its result is not compared with the
    // starting point.
    if (fid_model_map(logical, physical) == 1)
        fid_model_unmap(physical, back);
    // Clears the selection so that this record does not carry over into the next input.
    state.Selected() = {};
    return 0;
}

// The driver adds these to its words. It splits the corpus at blanks, so "Model type: " would give
// only "Model" and "type:", never the whole label.
const std::vector<std::string>& FuzzPieces()
{
    // Static, because the driver calls this twice, for begin() and end(), and both must belong to
    // the same vector.
    static const std::vector<std::string> pieces = {"Model type: ",
                                                    "Trans         : ",
                                                    "Rot_origin    : ",
                                                    "Theta\t        : ",
                                                    "u             : ",
                                                    "v             : ",
                                                    "uscale        : ",
                                                    "vscale        : ",
                                                    "shear         : ",
                                                    "0",
                                                    "-0",
                                                    "1e308",
                                                    "-1e308",
                                                    "nan",
                                                    "inf",
                                                    "2147483647",
                                                    "-2147483648",
                                                    "127",
                                                    " ",
                                                    "\t",
                                                    "\n",
                                                    "\r"};
    return pieces;
}
