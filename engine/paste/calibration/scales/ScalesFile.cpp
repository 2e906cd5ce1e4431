/*
 * Keeps the scales file's values in memory and moves them between the file, the scale state and
 * the modules that own single records. Each record is applied on its own: merged into a copy of
 * the current values, committed, then offered to its reader or owner. Saving goes the other way,
 * gathering the owners' present texts over the kept ones before one atomic write. One mutex guards
 * the shared state, and functions ending in "Locked" expect the caller to hold it. A save needs an
 * earlier successful read.
 */
#include "engine/paste/calibration/scales/ScalesFile.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/frame/legacy/ScalesQRecord.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/log/Log.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "engine/paste/links/ScalesRecordOwners.h"
#include "platform/paths/Files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>

namespace
{

// The scales file is written on a full disk only while this much is free.
constexpr std::uint64_t kMinimumFreeBytes = 2u * 1024 * 1024;
constexpr const char* kSaveErrorLog = "log/scales_wqn_file_save_errors.log";
constexpr const char* kNotReadText = "ErrorSavingScalesFiles: Files have not been read in "
                                     "successfully ";

struct ScalesFileState
{
    std::mutex lock;
    ScalesFileValues values;
    bool read = false; // the not-read state while false
};

// Built on first use, so it is ready even for a caller that runs during static initialisation. The
// mutex is not recursive: code reached while it is held must not call a public function here that
// locks it.
ScalesFileState& State()
{
    static ScalesFileState state;
    return state;
}

// The attribute makes the compiler check the variable arguments against the format, which is the
// third parameter.
[[gnu::format(printf, 3, 4)]] void Log(const char* where, int direction, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(where, "initial", LOG_LEVEL_INITIAL, direction, format, arguments);
    va_end(arguments);
}

// The values a record changes: the scale state's own and those held here.
ScalesFileValues CurrentValuesLocked()
{
    // The x, y, z, aspect and skew parts come from the scale state, since they may have been
    // changed there after the last commit; the copy held here would bring old ones back.
    ScalesFileValues values = State().values;
    static_cast<ScaleSet&>(values) = older_paste_scales().Values();
    // Cleared so that CommitLocked sets the skew angle only if the record being applied supplies
    // one.
    values.cameraSkewRead = false;
    return values;
}

// Puts the scale parts into the scale state and keeps the whole set here. Any change should start
// from CurrentValuesLocked, or the setters would overwrite newer scales with older ones.
void CommitLocked(const ScalesFileValues& values)
{
    PasteScales& scales = older_paste_scales();
    scales.SetXScale(values.x);
    scales.SetYScale(values.y);
    scales.SetZScale(values.z);
    scales.SetAspect(values.aspect);
    if (values.cameraSkewRead)
        scales.SetCameraSkewAngle(values.cameraSkewAngle);
    State().values = values;
}

void HandOver(ScalesHandOver reader, const std::string& record)
{
    // The "q" and "A" readers get the text after the letter, the "c" and "C" readers the whole
    // record. An empty record yields None, so the access to its first character is valid.
    switch (reader)
    {
    case ScalesHandOver::QRecord:
        read_q_line(record.c_str() + 1);
        break;
    case ScalesHandOver::LineCorr:
        read_corr_params_c(record.c_str());
        break;
    case ScalesHandOver::Corr:
        read_corr_params_C(record.c_str());
        break;
    case ScalesHandOver::ARecord:
        read_scales_a_record(record.c_str() + 1);
        break;
    case ScalesHandOver::Camera:
        // Only the absence of an owner is reported here; an existing owner receives the record at
        // the end of ApplyLocked.
        if (!scales_record_owner('b'))
            Log("parse_scales_line", LOG_NEITHER,
                "camera brightness and contrast of the scales file: not available");
        break;
    case ScalesHandOver::Unreadable:
        Log("parse_scales_line", LOG_NEITHER, "record with a value beyond an int not read: %c",
            record[0]);
        break;
    case ScalesHandOver::None:
        break;
    }
}

// The view margins ("B") and the view trim ("r") are the board's view
// offsets: the board takes them as they are read, and they stay kept here so
// that the file is written back as it was.
void ShareViewRecords(std::string_view record, const ScalesKeptRecords& kept)
{
    if (record.empty())
        return;
    // The kept pair is passed on, not the record's own numbers: "B 0 5" is not taken by the
    // parser, so an earlier border, if there is one, is handed over again.
    if (record[0] == 'B' && kept.viewBorder)
        kyv::cad::read_scales_view_margins((*kept.viewBorder)[0], (*kept.viewBorder)[1]);
    else if (record[0] == 'r' && kept.viewMargins)
        kyv::cad::read_scales_view_trim((*kept.viewMargins)[0], (*kept.viewMargins)[1]);
}

void ApplyLocked(std::string_view record)
{
    ScalesFileValues values = CurrentValuesLocked();
    const ScalesHandOver reader = ApplyScalesRecord(record, values);
    // Committed before the hand-over, so that readers and owners which look at the scale state
    // find this record's values in it.
    CommitLocked(values);
    HandOver(reader, std::string(record));
    ShareViewRecords(record, values.kept);
    if (!record.empty())
        if (ScalesRecordOwner* owner = scales_record_owner(record[0]))
            owner->Read(record);
}

// The records whose owners hold their values now: written as the owners
// have them, the kept text otherwise.
ScalesFileValues ValuesToWriteLocked()
{
    // Works on a copy, so the owners' texts reach the file without changing the state. An owner's
    // text comes without the record letter; an owner that returns none leaves the kept value in
    // place.
    ScalesFileValues values = CurrentValuesLocked();
    ScalesKeptRecords& kept = values.kept;
    if (ScalesRecordOwner* owner = scales_record_owner('t'))
        if (std::optional<std::string> text = owner->Text())
            kept.snapSettings = std::move(*text);
    if (ScalesRecordOwner* owner = scales_record_owner('P'))
        if (std::optional<std::string> text = owner->Text())
            kept.fiducialAndResults = ReadScalesRecordInts(*text).values;
    if (ScalesRecordOwner* owner = scales_record_owner('n'))
        if (std::optional<std::string> text = owner->Text())
            kept.maximumViews = ReadScalesRecordInts(*text).values[0];
    if (ScalesRecordOwner* owner = scales_record_owner('E'))
        if (std::optional<std::string> text = owner->Text())
            kept.paste2dRecord = std::move(*text);
    // The owner of "S" holds its first three values; the others stay here.
    if (ScalesRecordOwner* owner = scales_record_owner('S'))
        if (std::optional<std::string> text = owner->Text())
        {
            const ScalesRecordInts owned = ReadScalesRecordInts(*text);
            std::array<int, 5> settings = kept.paste2dSettings.value_or(std::array<int, 5>{});
            // With the owner's text "1 2 3" and kept settings 9 9 9 4 5, the record written is 1 2
            // 3 4 5. The fourth value is the one the board threshold file sets.
            std::copy_n(owned.values.begin(), 3, settings.begin());
            kept.paste2dSettings = settings;
        }
    return values;
}

bool UsableFile(const std::string& path)
{
    const std::optional<std::uint64_t> size = kyv::files::FileSize(legacy_files::Native(path));
    if (!size || *size < 1)
        return false;
    // Opening for append tests write access without truncating the file. It would create a missing
    // one, so the size test comes first.
    std::ofstream out(legacy_files::Native(path), std::ios::binary | std::ios::app);
    return static_cast<bool>(out);
}

int OpenLocked(const char* path)
{
    const std::optional<std::string> text =
        ReadFileUpTo(legacy_files::Native(path), kScalesMaxFileBytes);
    if (!text)
    {
        Log("open_scales_file", LOG_NEITHER, "Error opening scales file  %s", path);
        return 0;
    }
    if (text->size() > kScalesMaxFileBytes)
    {
        Log("open_scales_file", LOG_NEITHER, "Scales file %s is larger than %zu bytes: not read",
            path, kScalesMaxFileBytes);
        return 0;
    }
    // Records apply in file order and later ones win. The writer puts "x" before "X" for this
    // reason: a scale of 740000 by 20000 is written as "x 74000 2000" and then in full, and the
    // full pair remains.
    for (std::string_view record : SplitScalesRecords(*text))
        ApplyLocked(record);
    set_view_size();
    Log("open_scales_file", LOG_NEITHER, "Finished loading scales file %s", path);
    // Set only here, after every record was applied; it is what allows save_scales to write.
    State().read = true;
    return 1;
}

// The records the modules that keep their own values write: "q", "c", "C".
std::optional<std::string> HandedOverRecords()
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    if (!file)
        return std::nullopt;
    write_q_line(file);
    write_corr_params_c(file);
    write_corr_params_C(file);
    // The memory stream's buffer and size are final only after closing, and the buffer belongs to
    // the caller, who frees it even when closing failed.
    const bool closed = std::fclose(file) == 0;
    std::optional<std::string> text;
    if (closed && buffer)
        text = std::string(buffer, size);
    std::free(buffer);
    return text;
}

int WriteLocked(const char* path)
{
    const auto space = kyv::files::QueryDiskSpace(legacy_files::Native(path));
    // When the free space cannot be determined, the write is tried all the same.
    if (space && space->freeBytes < kMinimumFreeBytes)
    {
        Log("write_scales_file", LOG_NEITHER, "Less than 2 MB free: %s not written", path);
        return -1;
    }
    const std::optional<std::string> handedOver = HandedOverRecords();
    if (!handedOver)
    {
        Log("write_scales_file", LOG_NEITHER, "Cannot format the records of %s", path);
        return -1;
    }
    const std::string dateTime = current_date_time();
    std::string aRecord;
    if (kyv::cad::scales_a_record_present())
        write_scales_a_record(aRecord);
    // All text is formatted before the file is touched, so a failure up to here leaves the old
    // file as it was.
    const std::string text =
        FormatScalesRecords(ValuesToWriteLocked(), dateTime, aRecord) + *handedOver;
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(legacy_files::Native(path), text, error))
    {
        Log("write_scales_file", LOG_NEITHER, "%s: %s", path, error.message().c_str());
        return -1;
    }
    return 1;
}

} // namespace

bool scales_file_name_allowed(const std::string& path, const char* where)
{
    if (legacy_files::IsPlainRelative(path))
        return true;
    Log(where, LOG_NEITHER, "Scales file name %s is not below the working folder: refused",
        path.c_str());
    return false;
}

std::string scales_backup_name(const std::string& scalesFile)
{
    // The search starts after the last separator, so dots in folder names do not count:
    // "v1.2/a.b.c" gives "v1.2/a.$$$". A name without a dot just gets the suffix.
    const std::size_t nameStart = scalesFile.find_last_of("/\\");
    const std::size_t dot =
        scalesFile.find('.', nameStart == std::string::npos ? 0 : nameStart + 1);
    return scalesFile.substr(0, dot) + ".$$$";
}

int read_scales()
{
    Log("read_scales", LOG_ENTERING, nullptr);
    const std::string path = scale_file();
    if (!scales_file_name_allowed(path, "read_scales"))
    {
        Log("read_scales", LOG_EXITING, "refused");
        return 0;
    }
    const std::string backup = scales_backup_name(path);
    // Held from the usability check to the end of the read, so no save can replace the file or its
    // backup in between.
    std::lock_guard guard(State().lock);
    if (!UsableFile(path))
    {
        Log("read_scales", LOG_NEITHER, "Restoring backup of %s from %s", path.c_str(),
            backup.c_str());
        legacy_files::Copy(backup, path);
    }
    legacy_files::Remove(backup);
    const int result = OpenLocked(path.c_str());
    Log("read_scales", LOG_EXITING, nullptr);
    return result;
}

int open_scales_file(const char* path)
{
    if (!path)
        return 0;
    std::lock_guard guard(State().lock);
    // Nothing is reset beforehand: values the file does not mention keep what an earlier file or
    // setter gave them.
    return OpenLocked(path);
}

void parse_scales_line(const char* line)
{
    if (!line)
        return;
    std::lock_guard guard(State().lock);
    const std::string_view text(line);
    // Cut to the same length as a record of the file, but here the remainder is dropped, not read
    // as a further record.
    ApplyLocked(text.substr(0, std::min(text.size(), kScalesRecordChars)));
}

void set_scales_view_records(const std::array<int, 2>& margins, const std::array<int, 2>& trim)
{
    std::lock_guard guard(State().lock);
    ScalesFileValues values = CurrentValuesLocked();
    // Stored as given, zeros included, and not passed on to the view offsets as a "B" or "r"
    // record would be.
    values.kept.viewBorder = margins;
    values.kept.viewMargins = trim;
    CommitLocked(values);
}

int save_scales()
{
    const std::string path = scale_file();
    std::lock_guard guard(State().lock);
    if (!State().read)
    {
        Log("save_scales", LOG_NEITHER, "%s", kNotReadText);
        legacy_files::Append(kSaveErrorLog, std::string(kNotReadText) + current_date_time() + "\n");
        return 0;
    }
    if (!scales_file_name_allowed(path, "save_scales"))
        return 0;
    const std::string backup = scales_backup_name(path);
    bool backedUp = false;
    if (path.find('.') != std::string::npos)
    {
        Log("save_scales", LOG_NEITHER, "Creating backup of %s as %s", path.c_str(),
            backup.c_str());
        backedUp = legacy_files::Copy(path, backup);
    }
    Log("save_scales", LOG_NEITHER, "Saving %s", path.c_str());
    const int result = WriteLocked(path.c_str());
    // The backup is used only if it was made in this call and the file is now unusable. The result
    // stays that of the write, even after a restore. The backup remains on disk until read_scales
    // removes it.
    if (backedUp && !UsableFile(path))
    {
        Log("save_scales", LOG_NEITHER, "Restoring backup of %s from %s", path.c_str(),
            backup.c_str());
        legacy_files::Copy(backup, path);
    }
    return result;
}

int write_scales_file(const char* path)
{
    if (!path)
        return -1;
    std::lock_guard guard(State().lock);
    return WriteLocked(path);
}

bool scales_file_read()
{
    std::lock_guard guard(State().lock);
    return State().read;
}

ScalesFileValues scales_file_values()
{
    std::lock_guard guard(State().lock);
    return CurrentValuesLocked();
}

ScalesIntensityValues scales_intensity_values()
{
    std::lock_guard guard(State().lock);
    // Read straight from the state, because CurrentValuesLocked would copy the kept texts as well.
    const ScalesFileValues& v = State().values;
    return {v.intensityWeight, v.pasteThresholds, v.targetGreyMean};
}

void set_scales_intensity_weight(int weight)
{
    std::lock_guard guard(State().lock);
    State().values.intensityWeight = weight;
}

BoardThresholdValues scales_board_thresholds()
{
    std::lock_guard guard(State().lock);
    const ScalesFileValues& v = State().values;
    BoardThresholdValues thresholds;
    thresholds.lowBase = v.pasteThresholds[0];
    // Index 2 is the top base; the middle threshold, index 1, is not part of the board's values.
    thresholds.topBase = v.pasteThresholds[2];
    thresholds.pasteFourth = v.kept.paste2dSettings ? (*v.kept.paste2dSettings)[3] : 0;
    return thresholds;
}

void set_scales_board_thresholds(const BoardThresholdValues& values)
{
    std::lock_guard guard(State().lock);
    ScalesFileValues& v = State().values;
    v.pasteThresholds[0] = values.lowBase;
    v.pasteThresholds[2] = values.topBase;
    // Without an "S" record one is created from zeros, so a fourth value of 7 gives 0 0 0 7 0 and
    // the next save writes the line.
    std::array<int, 5> settings = v.kept.paste2dSettings.value_or(std::array<int, 5>{});
    settings[3] = values.pasteFourth;
    v.kept.paste2dSettings = settings;
}

void reset_scales_file_state()
{
    std::lock_guard guard(State().lock);
    // Only the values held here go back to their defaults; the scale state and the record owners
    // keep theirs.
    State().values = ScalesFileValues{};
    State().read = false;
}
