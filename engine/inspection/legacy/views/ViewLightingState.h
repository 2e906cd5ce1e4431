#pragma once
// The view lighting's state: which images the current view needs, the
// lighting application it runs under (and the one to go back to), and one
// lighting record per view, built once per board program. The scan context
// holds it; the scan thread alone works on it.

#include <functional>
#include <vector>

// What one view needs, as set_all_views_lighting_requirements found it.
struct ViewLightingRecord
{
    int componentRows = 0;
    int pasteRows = 0;
    int dummyRows = 0;
    unsigned char secondImage = 0;
    unsigned char thirdImage = 0;
    unsigned char fourthImage = 0;
    unsigned char fifthImage = 0;
    unsigned char mixedView = 0;
    unsigned char mixedPr1System = 0;
    unsigned char needsCaching = 0; // low byte of the rotated-row count
    unsigned char doColour = 0;
    unsigned char application = 0;
};

// The lightings and waits the acquisition steps through. The engine's are
// the older lighting setters and the host-aware waits; a test records them.
struct ViewLightingHooks
{
    std::function<int()> primary;
    std::function<int()> quickPrimary;
    std::function<int()> secondary;
    std::function<int()> quickSecondary;
    std::function<int()> tertiary;
    std::function<int()> quickTertiary;
    std::function<int()> fourth;
    std::function<int()> quickFourth;
    std::function<int()> pasteMono;
    std::function<void(int milliseconds)> sleepMs;
};

// The older lighting setters and the view road's host-aware waits.
ViewLightingHooks engine_view_lighting_hooks();

struct ViewLightingState
{
    // Images the current view needs besides the primary one (0/1).
    int needsSaveSecondImage = 0;
    int needsSaveThirdImage = 0;
    int needsSaveFourthImage = 0;
    int needsSaveFifthImage = 0;
    int needsCaching = 0; // rows rotated off the right angles
    int mixedView = 0;    // paste and components in one view
    int mixedPr1System = 0;
    int hasPaste = 0; // row counts of the view (light type 2 only)
    int hasComps = 0;
    int hasDummy = 0;
    int gramNeedsUpdate = 0;

    int application = 3;     // the lighting application of the view
    int viewApplication = 3; // remembered by set_view_lighting_requirements
    int oldApplication = -1; // -1: none saved
    int curColourMode = 0;   // do_colour saved with it
    int currentView = 0;     // the view whose record was restored last
    int viewStartX = 0;      // the table position read as the view began
    int viewStartY = 0;

    // Settings of the older configuration.
    int useFourthImage = 1; // "Fo": bit 0 fourth image, 3 also a fifth
    int singleImagePasteMode = 0;
    int secondaryImageDisplay = 0; // 0 primary, 1 second, 2 second unless a third
    int ledsDelay = 0;             // "le", logged only

    std::vector<ViewLightingRecord> records;
    // The fifth image of mixed views (XS x YS, allocated on first need).
    std::vector<unsigned char> fifthImage;

    ViewLightingHooks hooks = engine_view_lighting_hooks();
};
