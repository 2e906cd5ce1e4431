#pragma once
// The fiducial model module's state, shared by the fitting and the log files
// (callers hold geometry_mutex()).

#include "engine/board/legacy/geometry/FiducialModel.h"

struct FidModelState
{
    int level = 0;
    fid_model_params table[kFidModelPanels];
    int selected = 0;      // index of the selected record
    int selectedPanel = 0; // the panel last selected
    struct Saved
    {
        double uScale = 0.0, vScale = 0.0, shear = 0.0;
        int type = 0;
    } saved;
    char replayFolder[260] = "c:/temp";
    char scanFolder[260] = "c:/zqx/img/scans";
    int writeWithScans = 0;
    int suppressLog = 0;

    fid_model_params& Selected() { return table[selected]; }
};

FidModelState& fid_model_state();

// Sine and cosine of the record's angle.
void refresh_fid_model_angle(fid_model_params& m);
// Why the record cannot be used to map both ways, or null when it can.
const char* fid_model_problem(const fid_model_params& m);
