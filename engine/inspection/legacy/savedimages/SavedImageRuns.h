#pragma once
// Batch runs over saved component images: each image of a pattern is
// inspected again by the saved-component inspection, its presence logged
// against a limit (missing.txt, present.txt), the run's counters kept and
// the presence statistics plotted. One run at a time (the inspect
// interface's request thread or the console).

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// The run's counters and settings (shared by the runs, the good/bad tests
// and the directory list).
struct SavedImageRunState
{
    int components = 0;
    int failures = 0;
    int lastRunFailures = 0;
    int missing = 0;
    int present = 0;
    // On during a good/bad threshold test: misclassified images are copied
    // to the set's "tricky" folder.
    bool training = false;
    std::string imageFileString = "*";
    std::string runPattern = "img/*";
    std::string directoryList = "image_dir_list.txt";
    int plotThreshold = 32;
    // The presence of every image inspected since the last reset (the plot).
    std::vector<int> presences;
    // The result of every image inspected since the last reset.
    std::vector<int> results;
};

SavedImageRunState& saved_image_run_state();
// Counters, settings, flags and the statistics block at their defaults.
void reset_saved_image_runs();

// Set while a training-set run goes on: callers keep the display.
bool auto_image_run_active();
void set_auto_image_run(bool on);

// How a run inspects one image: the result (0 pass, above 0 fail, below 0
// not usable), the presence of that inspection, and the text viewer.
// The engine's are the saved-component inspection and view_in_notepad;
// tests put their own in place (reset_saved_image_runs restores them).
struct SavedImageInspection
{
    std::function<int(const std::string& path)> inspect;
    std::function<int()> presence;
    std::function<int(const char* file)> showText;
};
SavedImageInspection& saved_image_inspection();

struct SavedImageRunOptions
{
    bool stopOnFail = false;
    bool stopOnPass = false;
    bool exportTypes = false;
    int option = 0;
    bool autoRun = false;
};

struct SavedImageRun
{
    std::string pattern; // folder and file wildcard, "img/Raw/*.p*"
    std::string folder;  // the images' folder (the tricky copies go below it)
    // When given, the presence of image i goes to element i.
    std::vector<int>* presence = nullptr;
    int limit = 0;
    int end = 20000;
    SavedImageRunOptions options;
    int start = 0;
    // The index to resume from after a stop on an image, -1 otherwise.
    int* next = nullptr;
    int mode = 0;
};

// The index reached, or -1 when the run stopped on an image (modes 0 and 1).
int run_saved_image_inspection(const SavedImageRun& run);

// Inspects each matching image ("folder\name"): the count of images with a
// usable result, added to total; -3 on a stop request.
int inspect_listed_images(const std::string& pattern, const std::string& folder,
                          std::vector<int>* results, std::vector<int>* presence, int& total);

// Inspects up to max of the matching images; the number that matched.
int show_matching_images(const std::string& pattern, const std::string& folder, int max);
// The images of the image folder whose names hold the text.
int show_images_of_string(const std::string& text);

// Asks for the image file string and runs over the image folder; the index
// to resume from when the run stopped on an image, otherwise 0.
int multiple_saved_image_inspection(const SavedImageRunOptions& options, int start, int mode);

// Plots the presences of the run (or, for "s" types, the convexity graphs).
void plot_presence_statistics(int top, int bottom);

// ---- shared by the saved-image tools ----
// The plain files the pattern names (its folder resolved inside the
// installation), at most most - 1, by name; nothing when refused (logged).
struct SavedImageListing
{
    std::string nativeFolder;
    std::vector<std::string> names;
    bool refused = false;
};
SavedImageListing list_saved_images(const std::string& pattern, std::size_t most);
// The native path of a folder named by a list file or the operator, when
// it lies inside the installation; empty (logged) otherwise.
std::string resolve_inside_installation(const std::string& folder, const char* who);
// Appends text to a file of the working folder (logs and result lists).
void append_to_file(const std::string& relative, const std::string& text);
// A key the operator typed without waiting, or 0.
int poll_console_key();
// Waits for a key where someone can type.
void wait_for_console_key();
// The current date and time as the logs write it.
std::string run_date_text();
