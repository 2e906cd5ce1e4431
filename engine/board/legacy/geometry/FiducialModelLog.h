#pragma once
// The fiducial model's per-panel log: written beside the saved scans of a run
// and read back when the scans are replayed. A block of "key : values" lines
// per write; the file is appended to, so the last block read wins.

#include "engine/board/legacy/geometry/FiducialModel.h"

#include <cstdio>
#include <string>

// Writes the selected record to the run's model log for the panel, when the
// scan-image saving asks for model logs (0 when it does not). With the log
// suppressed it returns that flag's value. -1 when the log cannot be named
// (no report number or time stamp, or names that cannot be path parts).
int write_fid_model_log(int panel);
// Reads a replayed run's model log for the panel into the selected record:
// 0, or -1 when the file is missing or holds a record that cannot map.
int load_fid_model_log(int panel);
// Appends the record as one block to the file (a Windows-style path); 0, or
// -1 when the file cannot be opened.
int log_fids(const char* path, const fid_model_params& record, int panel);

// Reads the blocks of an open model log into record (later lines overwrite
// earlier ones); only the keys found change it. The number of lines used.
int read_fid_model_lines(std::FILE* file, fid_model_params& record);

// "log\fidmodel.log" under the installation folder: the identity record of
// set_fid_model goes there.
std::string fid_model_identity_log_path();
