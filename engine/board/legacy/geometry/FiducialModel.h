#pragma once
// Fiducial models: an affine map from CAD ("logical") to table ("physical")
// positions fitted per panel to two or three fiducials: a rotation, a scale
// along the physical fiducial 1 to 2 line (u), one across it (v) and a shear
// of the v component into u. The configured level chooses which terms are
// fitted; level 0 leaves the model off and the panel transform in use.
// Coordinates are hundredths of a micron, angles radians.
//
// Degenerate fiducials (logical or physical fiducials 1 and 2 at one place,
// fiducial 3 on the fiducial 1 to 2 line, a zero scale) are logged and the
// fit is refused: the record stays as it was and the caller gets -1. A single
// fiducial (fiducial 2 at physical (-1, -1)) fits the translation only.

// Model type bits.
enum FidModelBits : int
{
    kFidModelValidType = 1,   // a valid new type for save_and_clear_scaling
    kFidModelMidpoints = 2,   // reference points: midpoints of fiducials 1 and 2
    kFidModelScaleUOnly = 4,  // the u scale multiplies only the u component
    kFidModelFitU = 8,        // fit the u scale from the fiducial distances
    kFidModelFitV = 0x10,     // three fiducials: fit the v scale
    kFidModelFitShear = 0x20, // three fiducials: fit the shear
    kFidModelAffine = 0x40,   // set by the three-fiducial fit: the full form
};

// One panel's model.
struct fid_model_params
{
    int type = 0;                      // 0: not in force
    double trans[2] = {0.0, 0.0};      // physical minus logical reference
    double rot_origin[2] = {0.0, 0.0}; // the physical reference point
    double angle = 0.0;
    double sine = 0.0;
    double cosine = 0.0;
    double u[2] = {0.0, 0.0};
    double v[2] = {0.0, 0.0};
    double u_scale = 0.0;
    double v_scale = 0.0;
    double shear = 0.0;
};

inline constexpr int kFidModelPanels = 100;

// Stores the level, selects record 0 and gives it the level as its type.
// With clean, record 0 becomes the identity and is appended to
// "log\fidmodel.log" under the installation folder.
void set_fid_model(int level, int clean);
// The selected record's type (0: the panel transform is in use).
int get_fid_model_level();

// Fits the panel's record (0-99; another panel fits the selected record) to
// the fiducials (physical x, y, logical x, y of fiducials 1, 2, 3), then
// writes the run's model log. 0, or -1 for degenerate fiducials.
int new_fid_model(int px1, int py1, int lx1, int ly1, int px2, int py2, int lx2, int ly2, int px3,
                  int py3, int lx3, int ly3, int panel);
// Two- and three-fiducial fits into the selected record: 0, or -1 when
// refused (the record is unchanged).
int fid_model2(int px1, int py1, int lx1, int ly1, int px2, int py2, int lx2, int ly2);
int fid_model3(int px1, int py1, int lx1, int ly1, int px2, int py2, int lx2, int ly2, int px3,
               int py3, int lx3, int ly3);

// Logical to physical and back through the selected record: 1; 0 (the point
// unchanged) when the record cannot be inverted.
int fid_model_map(const double logical[2], double physical[2]);
int fid_model_unmap(const double physical[2], double logical[2]);

// Selects the panel's record: the panel, or 0 when it is outside 0-99.
int set_Fid_panel_num(int panel, const char* name);
// Translation (truncated), u and v scale and angle of the selected record.
void getnewfidvalues(int* xOffset, int* yOffset, double* xScale, double* yScale, double* rotation);
void get_fid_model_scales(double* uScale, double* vScale);
// Saves the selected record's scales, shear and type and clears the scales
// (and the shear unless the new type fits it); restore_scaling puts them back.
void save_and_clear_scaling(int newType);
void restore_scaling();
// Logs records 0-3.
void dump_new_panels();

// A copy of a panel's record (tests, the COM layer); the selected record for
// a panel outside 0-99.
fid_model_params fid_model_record(int panel);
// The selected panel (the last set_Fid_panel_num or new_fid_model).
int fid_model_selected_panel();

// What the older modules share with the model code: the folder texts, the
// scan-image saving flags and the scale getter.
struct FidModelExports
{
    char* replay_folder; // "c:/temp": root of the model logs read back
    int replay_folder_size;
    char* scan_folder; // "c:/zqx/img/scans": root of the scan folders written
    int scan_folder_size;
    int* write_with_scans; // model logs are written with the scans
    int* suppress_log;     // the model log is left out
    void (*get_fid_model_scales)(double*, double*);
};
const FidModelExports& fid_model_exports();

// Back to the state at program start (tests).
void reset_fid_models();
