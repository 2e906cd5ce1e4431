/*
 * Turns the main ring's records into the board's joint result file. close_joint_file names the
 * file and calls write_joint_file, which takes the records out of the ring, offers the judged ones
 * to the joint classifier, formats the lines the file mode asks for and writes the whole text at
 * once. The ring's counters are then reset for the next board. The classifier step does not depend
 * on the file mode, so it also runs when no file is wanted.
 */
#include "engine/components/joints/records/JointResultFile.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/classifier/MvcRecords.h"
#include "engine/components/joints/classifier/JointMvcClassify.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"

#include <array>
#include <span>

namespace
{

constexpr const char* kHeader =
    "! This file contains the results of the joint analysis provided by the RW38 system.\n!\n"
    "! The format is as follow : \n"
    "! For SOIC : in case of classic joint inspection :\n"
    "!            j (for joint), name (part number),  type, X and Y coordinates, orientation, "
    "joint(P/F), bridging(P/F), tweeze(P/F)\n"
    "!            pin number, number of lines at the end of the lead containing black pixels.\n"
    "!       in case of advanced joint inspection :\n"
    "!            j (for joint), name (part number),  type, X and Y coordinates, orientation, "
    "joint(P/F), bridging(P/F), tweeze(P/F)\n"
    "!            pin number, distance, convexity, fillet, start joint position, duck's foot,\n"
    "!            RPC, GPC.\n!\n"
    "! For RESISTOR and CHIPS : j (for joint), name (part number), type, orientation, "
    "P(pass)/F(fail),\n"
    "!            joint value.\n"
    "!\n"
    "! Note 1 : The orientation is given as cardinal direction, which means that, for example,\n"
    "!          for a N(north)joint, the body (and lead) of the component is in the "
    "south(bottom), and\n"
    "!          the joint is facing north(top).\n"
    "! Note 2 : P/F means Pass or Fail\n"
    "! *****************************************************************************"
    "****\n";

char OrientationChar(int orientation)
{
    constexpr std::array<char, 4> kSides{'W', 'N', 'E', 'S'};
    return orientation >= 0 && orientation < 4 ? kSides[static_cast<std::size_t>(orientation)]
                                               : '?';
}

char ResultChar(int result)
{
    constexpr std::array<char, 3> kResults{'F', 'P', '-'};
    return result >= 0 && result < 3 ? kResults[static_cast<std::size_t>(result)] : '?';
}

std::string HeaderText(std::string_view barcode)
{
    // A string_view need not end in a terminator, so the barcode is copied before it is passed on
    // as a C string.
    const std::string code(barcode);
    return kHeader +
           FormatText("h1 Board: %12s Operator: %12s %s Version %s BC %s rep number %03d\n",
                      get_board_name(), get_operator_name(), current_date_time(),
                      std::string(kMvcRecordVersion).c_str(), code.c_str(), get_rep_file_number()) +
           "v1\n";
}

// While the joint classifier trains (modes 1 and 2), a judged joint of a
// type whose CAMDATA value 1 has bit 7 becomes a good sample when it passed.
void OfferSample(const JointRecord& record, int mode)
{
    // Zero-filled and copied one short of its size, because string::copy writes no terminator.
    std::array<char, kJointRecordNameRoom> type{};
    record.type.copy(type.data(), type.size() - 1);
    std::array<int, 4> camdata{};
    get_dev_type_camdata(type.data(), camdata.data());
    log_printf("joint MVC before sjd. mode = %d proc = %d ", mode, camdata[0]);
    // 128 is bit 7: a first value of 133 (128 + 5) goes on, a value of 5 stops here.
    if ((mode != 1 && mode != 2) || (camdata[0] & 128) == 0)
        return;
    // The result goes along with the values, as this function does not filter on it. The span
    // stays inside the array because the ring's writers limit count to kJointRecordValues.
    save_joint_data(
        record.type, record.result,
        std::span<const int>(record.values.data(), static_cast<std::size_t>(record.count)));
    log_printf("joint MVC save joint data 2 %d", mode);
}

bool Wanted(const JointRecord& record, int fileMode)
{
    // Mode 1 keeps a joint that passed if its bridge or tweeze verdict failed. Mode 3 matches
    // neither case, which leaves only header and footer.
    return fileMode == 2 ||
           (fileMode == 1 && (record.result == 0 || record.bridge == 'F' || record.tweeze == 'F'));
}

bool WriteText(const std::string& path, std::string_view openMode, const std::string& text)
{
    // "w" replaces the file's contents and "a" adds to them; another mode is logged and reported
    // as not written.
    if (openMode == "w")
        return mvc_rewrite_file(mvc_native(path), text);
    if (openMode == "a")
        return mvc_append_to_file(mvc_native(path), text);
    log_printf("write_joint_file: open mode %.8s is not one of w, a",
               std::string(openMode).c_str());
    return false;
}

} // namespace

int joint_file_mode()
{
    return older_config().resultOutputMe[0];
}

std::string format_joint_record_line(const JointRecord& record)
{
    // The three verdicts stand together without spaces: orientation 1, joint 7, result 0, bridge
    // 'P' and no tweeze verdict give "N  7 FP-".
    std::string line =
        FormatText("j %-16s %-20s %5d %5d %c %2d %c%c%c", record.name.c_str(), record.type.c_str(),
                   record.x, record.y, OrientationChar(record.orientation), record.joint_number,
                   ResultChar(record.result), record.bridge, record.tweeze);
    for (int i = 0; i < record.count && i < kJointRecordValues; ++i)
        line += FormatText(" %5d", record.values[static_cast<std::size_t>(i)]);
    return line + "\n";
}

int write_joint_file(int maximum, const std::string& path, std::string_view open_mode,
                     std::string_view barcode)
{
    // Read once, so every record of this call is handled under the same training mode.
    const int mode = get_joint_mvc_mode();
    const auto [in, out] = joint_record_cursors();
    log_printf("about to write_joint_file, in= %d out= %d", in, out);
    // No value means the ring was never used, and the call ends with 0. An empty list is
    // different: it still produces a file with header and footer.
    const auto records = take_unwritten_joint_records(maximum);
    if (!records)
        return 0;
    const int fileMode = joint_file_mode();
    // Tests the two low bits only, so modes 0 and 4 write no file.
    const bool file = (fileMode & 3) != 0;
    std::string text = file ? HeaderText(barcode) : std::string();
    for (const JointRecord& record : *records)
    {
        // Joints with result 2 were not judged and give the classifier nothing to learn.
        if (record.result == 0 || record.result == 1)
            OfferSample(record, mode);
        if (Wanted(record, fileMode))
            text += format_joint_record_line(record);
    }
    // Without a file the call still counts as done, but only after the loop has offered the
    // samples.
    if (!file)
        return 1;
    text += "! end of file\n";
    if (WriteText(path, open_mode, text))
        return 1;
    // Reported; the next board's file is tried again.
    ConsolePrintf("Cannot write the joint file %s\n", path.c_str());
    log_printf("write_joint_file: cannot write %s", path.c_str());
    return 0;
}

void close_joint_file(std::string_view barcode)
{
    const auto [in, out] = joint_record_cursors();
    // Without records no file is created, not even one with a bare header.
    if (in == 0)
        return;
    log_printf("about to close_joint_file, in= %d out= %d", in, out);
    // The number is padded to three digits: report 7 gives rep/joi007.txt.
    const std::string path = FormatText("rep/joi%03d.txt", get_rep_file_number());
    // The maximum is well above the ring's 10000 records, so everything pending is taken.
    write_joint_file(100000, path, "w", barcode);
    // Runs whatever the write returned, so the next board starts counting from 0.
    reset_joint_record_counters();
}
