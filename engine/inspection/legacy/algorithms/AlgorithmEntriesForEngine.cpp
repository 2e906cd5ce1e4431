#include "engine/inspection/legacy/algorithms/AlgorithmEntriesForEngine.h"

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/barcodes/BarcodeLabels.h"
#include "engine/inspection/legacy/bodyedges/BodyEdges.h"
#include "engine/inspection/legacy/boxarea/BoxArea.h"
#include "engine/inspection/legacy/boxarea/CircularRegion.h"
#include "engine/inspection/legacy/bright/BrightBox.h"
#include "engine/inspection/legacy/padpin/PadPinEntries.h"
#include "engine/inspection/legacy/paste2d/Paste2d.h"

namespace
{

constexpr const char* kEntryLetters[] = {"b", "q", "pa", "a", "k", "e", "f", "v", "l"};

} // namespace

AlgorithmEntriesForEngine::AlgorithmEntriesForEngine()
{
    register_alg_entry(
        "b", [](const AlgEntryCall& c, AlgResults& r)
        { return brightbox(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, c.type, r); });
    register_alg_entry("q", [](const AlgEntryCall& c, AlgResults& r)
                       { return body_edges_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    register_alg_entry("pa",
                       [](const AlgEntryCall& c, AlgResults& r) {
                           return paste2d(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, c.type, r);
                       });

    // Box area and circular region.
    register_alg_entry("a", [](const AlgEntryCall& c, AlgResults& r)
                       { return box_area_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    register_alg_entry("k", [](const AlgEntryCall& c, AlgResults& r)
                       { return circular_region_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, r); });

    // Pad-and-pin, fiducial centre and colour.
    register_alg_entry("f", [](const AlgEntryCall& c, AlgResults& r)
                       { return pad_pin_stats_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    register_alg_entry("e", [](const AlgEntryCall& c, AlgResults& r)
                       { return fiducial_centre_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    register_alg_entry(
        "v", [](const AlgEntryCall& c, AlgResults& r)
        { return colour_inspect_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.type, c.name, r); });
    // Barcode labels printed on the board.
    register_alg_entry(
        "l", [](const AlgEntryCall& c, AlgResults& r)
        { return proc_barcode_label(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, r); });
}

AlgorithmEntriesForEngine::~AlgorithmEntriesForEngine()
{
    for (const char* letter : kEntryLetters)
        register_alg_entry(letter, {});
}
