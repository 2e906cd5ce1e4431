#pragma once
// The fixed table of eleven entries through which the COM layer reaches the
// older inspection code: saving and loading component images, polarity
// values, the last-box display, the type-offset report and the inspection
// of saved images. Entries 0 and 1 and the two flag addresses are the
// dispatch's own; the image, orientation, drawing and offset issues fill the
// others, which stay empty (callers answer "not available") until then.

#include <functional>
#include <string>

struct InspAlgFunctionTable
{
    // 0: two module words that stay 0.
    std::function<void(int* a, int* b)> getUnsetPair;
    // 1: the corrected box centre of the last component, pixels.
    std::function<void(int* x, int* y)> getCorrectedCentre;
    // 2: saves the last box as an image (path, name, type, text, mode).
    std::function<int(const std::string& path, const std::string& name, const std::string& type,
                      const std::string& text, int mode)>
        saveComponentImageAs;
    // 3: the five orientation measures (m0-m3 and the last margin).
    std::function<void(int* out5)> getOrientationMeasures;
    // 4: the last-box display.
    std::function<void(int sm)> updateLastBox;
    // 5: the type-offset report, written and reloaded.
    std::function<void()> reloadTypeOffsetsReport;
    // 6: gathers the saved images of a folder for the list inspection.
    std::function<int(const std::string& folder)> gatherSavedImages;
    // 7: inspects the gathered images: 1 or 0.
    std::function<int()> inspectListedImages;
    // 8: the lead-to-pad coverage flag (bit 0: the area coverage check runs
    // after the algorithm).
    int* leadToPadCoverageFlag = nullptr;
    // 9: the OCR switch of the dispatch.
    int* doOcr = nullptr;
    // 10: loads a saved component image (path, mode, ox, oy): 0, -1 or -8.
    std::function<int(const std::string& path, int mode, int ox, int oy)> loadSavedComponentImage;
};

// The table the COM units read.
const InspAlgFunctionTable& insp_alg_function_table();
// Where the issues that own entries 2-7 and 10 put them (at start-up).
InspAlgFunctionTable& insp_alg_function_table_entries();
