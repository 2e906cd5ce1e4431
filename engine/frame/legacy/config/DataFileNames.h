#pragma once
// The older code's data-file names: one table of fixed 100-byte path texts,
// each read through a getter that returns its address. The board, stage and
// screen code read their file names here. Paths are relative to the working
// folder (the installation folder).

#include <cstddef>

struct DataFileNames
{
    static constexpr std::size_t kNameRoom = 100;

    char defaultMachineType[kNameRoom] = "fuji";
    char floppyPath[kNameRoom] = "a:/";
    char reportExtension[kNameRoom] = ".txt";
    char namesFile[kNameRoom] = "data/names.txt";
    char gainsFile[kNameRoom] = "data/gains.wqn";
    char configFile[kNameRoom] = "data/config.txt";
    char failTableFile[kNameRoom] = "data/fail_table.txt";
    char xyParmsFile[kNameRoom] = "data/xy_parms.txt";
    char scaleFile[kNameRoom] = "data/scale.wqn";
    char cadDirectory[kNameRoom] = "cad";
    char fontFile[kNameRoom] = "data/vile.fnt";
    // The folder of recorded scans that the acquisition saves and replays.
    char recordedScansFolder[kNameRoom] = "c:/zqx/img/scans";
    // Non-zero while the acquisition control saves its scans.
    int scanSaving = 0;
};

// The one table.
extern DataFileNames theDataFileNames;

char* default_machine_type();
char* floppy_path();
char* report_extension();
char* names_file();
char* gains_file();
char* xy_parms_file();
char* scale_file();
char* cad_directory();
char* font_file();

// Copies a new scales file name in whole (cut to the field).
void set_scale_file(const char* name);
// The folder of board programs, the names file and the font file, set by the
// configuration and by tests; a null text restores the default.
void set_cad_directory(const char* folder);
void set_names_file(const char* path);
void set_font_file(const char* path);

// The naming pair of the current scales file: an index and a name (the name
// field holds 260 characters; start-up puts the computer's name there).
void set_scale_index(int index);
int get_scale_index();
void set_scale_name(const char* name);
const char* get_scale_name();

// The older code's image-save settings, reached through theImageSaveSettings:
// the scan-image folder, whether images are saved and how.
struct ImageSaveSettings
{
    static constexpr std::size_t kFolderRoom = 300;
    char scanImageFolder[kFolderRoom] = "";
    int saveOn = 0; // 1 on
    int saveMode = 0;
};
extern ImageSaveSettings* const theImageSaveSettings;

// "Built at <time> on <date>" of this build, copied into a static buffer on
// each call.
const char* build_stamp();

// Every name back to its default (tests).
void reset_data_file_names();
