#include "engine/inspection/legacy/algorithms/AlgorithmEntriesForEngine.h"

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/barcodes/BarcodeLabels.h"
#include "engine/inspection/legacy/bodyedges/BodyEdges.h"
#include "engine/inspection/legacy/bright/BrightBox.h"
#include "engine/inspection/legacy/paste2d/Paste2d.h"

namespace
{

constexpr const char* kEntryLetters[] = {"b", "q", "pa", "l"};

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
