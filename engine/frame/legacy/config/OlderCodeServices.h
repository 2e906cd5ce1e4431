#pragma once
// The older code's settings and operations as two records of pointers, for
// the object-oriented parts of the engine (the interface objects, the
// results and report code, the frame, the crash log). The setting fields
// point at the older configuration's live values, so that a user reads and
// writes what the older code reads. The operation fields of the frame's own
// operations are set here; the engine program fills those of the image,
// inspection and saved-image code when it installs its links and clears
// them when it removes them (a null operation is not there).

#include "engine/frame/legacy/config/OlderConfig.h"

#include <string>

struct OlderCodeServices
{
    int* maximumSavedErrorImages; // 1: I, second value
    int (*multipleSavedImageInspection)(int stopOnFail, int stopOnPass, int exportTypes, int option,
                                        int autoRun, int start, int mode);       // 2
    void (*tileErrorImages)(int errorMode, const char* pattern, int colourMode); // 3
    int (*saveScreenImage)(int type, const char* name);                          // 4
    int (*tileImageFolderPage)(int errorMode, const char* pattern, int colourMode, int pageMode,
                               int first);                    // 5
    int (*multipleDirectoryInspection)(const char* listFile); // 6
    int (*crawlTest)(const char* name, int dx, int dy, int iterations, int seconds,
                     int shift);             // 7
    int (*uploadPivRecords)();               // 8
    bool (*loadConfig)(int flags);           // 9
    int (*loadNamedImage)(const char* name); // 10
    int (*animateComponentImages)();         // 11
    // 12: the image folder (a new one replaces the text whole).
    std::string* imageFolder;
    int* multiVariateClassifier;               // 13: go..V, second value
    int* barcodeReaderPresent;                 // 14: B, first value
    int* boardPasteMode;                       // 15: the board threshold file's S line
    int* noImmediateActionOnFailure;           // 16: no, first value (2: action on failure)
    int* dualFileProcessing;                   // 17: D
    int* maximumFailuresPerBoard;              // 18: 30 until set
    int (*takeSystemSnapshot)();               // 19
    int* failTableEnabled;                     // 20: ac
    FailTableEntry* failureCounters;           // 21
    FailTableEntry* failCategories;            // 22
    int* falseFailLevel;                       // 23: F
    int* swSecond;                             // 24: Sw, second value
    int* yFirst;                               // 25: y, first value
    int* skSecond;                             // 26: sk, second value
    int* uf;                                   // 27: Fo
    int* skFirst;                              // 28: sk, first value
    int* gemInstalled;                         // 29: G
    int (*getMbSetting)();                     // 30
    int (*isStretchMachine)(const char* name); // 31
    int* noFiducialFailForOperators;           // 32
    int* savedImageSeventh;                    // 33: I, seventh value
    int (*writeAboutFile)();                   // 34
    int* saveImagesOnFailureMode;              // 35: I, first value
};

struct OlderCodeIdentity
{
    int* userMode;                              // 1: set by zqx_init
    const char* versionText;                    // 2
    int (*enterPassThrough)();                  // 3
    int (*regenerateViewIfNeeded)(char* board); // 4
    int (*checkAndLoad)(char* board);           // 5
};

const OlderCodeServices& older_code_services();
const OlderCodeIdentity& older_code_identity();

// The operations the engine program provides.
struct OlderCodeOperations
{
    decltype(OlderCodeServices::multipleSavedImageInspection) multipleSavedImageInspection;
    decltype(OlderCodeServices::tileErrorImages) tileErrorImages;
    decltype(OlderCodeServices::saveScreenImage) saveScreenImage;
    decltype(OlderCodeServices::tileImageFolderPage) tileImageFolderPage;
    decltype(OlderCodeServices::multipleDirectoryInspection) multipleDirectoryInspection;
    decltype(OlderCodeServices::crawlTest) crawlTest;
    decltype(OlderCodeServices::uploadPivRecords) uploadPivRecords;
    decltype(OlderCodeServices::loadNamedImage) loadNamedImage;
    decltype(OlderCodeServices::animateComponentImages) animateComponentImages;
    decltype(OlderCodeServices::takeSystemSnapshot) takeSystemSnapshot;
};
// Fills the operation fields; an empty set clears them.
void set_older_code_operations(const OlderCodeOperations& operations);

// The version text of the older code.
inline constexpr const char* kOlderCodeVersionText = "3.1.6.02.KRV";
