#pragma once
// A board program's per-component exceptions: the skip file
// cad/<view file>.skip with skipped components ('s'), lead skip lists ('l')
// and per-component error masks ('c'); and the saved-image list
// cad/<board>.svc of components whose images are saved a limited number of
// times.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>
#include <vector>

inline constexpr int kMaxSkipEntries = 500;
inline constexpr int kSkipEntryChars = 100;
inline constexpr int kMaxLeadSkipLists = 300;
inline constexpr int kLeadSkipStoreChars = 20000;
inline constexpr int kMaxCompErrorMasks = 512;
inline constexpr int kSkipNameChars = 19;
inline constexpr int kMaxServiceImages = 64;

struct LeadSkipList
{
    std::string name;
    int offset = 0;
    int length = 0;
};

struct CompErrorMask
{
    std::string name;
    int mask = 0;
};

struct ServiceImage
{
    std::string name;
    int limit = 500;
    int second = 1;
    int saved = 0;
};

struct SkipListsState
{
    std::vector<std::string> skips;
    std::vector<LeadSkipList> leadLists;
    std::string leadStore;
    std::vector<CompErrorMask> masks;
    bool masksChanged = false;
    std::string lastWritten;
    std::vector<ServiceImage> serviceImages;
    bool serviceLoaded = false;
    std::string serviceBoard; // the board file whose list is loaded
    int servicePeriod = 1;
    int lastServiceFound = -1;
};

SkipListsState& skip_lists();
// cad/<view file name with .skip>.
std::string skip_file_path();
// The entries read, or -1 without the file.
int load_skip_file();
// Parses a skip file's text (the loader's rules, without the file).
int read_skip_text(const std::string& text);
std::string skip_file_text();
// Written temp-then-rename: the mask lines (else the list lines), or -1.
int write_skip_file();
int find_skip_entry(const std::string& name);
std::string get_skip_entry_name(int index);
// 1 added, 0 full, -1 already there.
int add_skip_point(const std::string& name, const std::string& deviceLine);
int add_lead_skip_list(const std::string& name, const std::string& text, int length, int quiet);
int find_lead_skip_list(const std::string& name);
// leads gets the list (n characters '@' when none); the index or -1.
int get_lead_skip_list(const std::string& name, std::string& leads, int n);
int add_comp_error_mask(const std::string& name, int mask);
int get_comp_error_mask(const std::string& name);
// Zeroes the result words the mask's bits select (1: 9, 2: 18, 4: 17, 8: 11,
// 0x20: 15).
void clear_results_by_mask(int mask, AlgResults& results);
// The saved-image list's file for a board file name; empty when the name
// would leave the board program folder.
std::string service_list_path(const std::string& boardFile);
int read_service_list_text(const std::string& text);
int service_image_due(const std::string& name, const std::string& boardFile, int boardNumber);
void reset_svc_position();
