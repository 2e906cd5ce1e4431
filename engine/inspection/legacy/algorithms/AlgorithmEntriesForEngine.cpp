#include "engine/inspection/legacy/algorithms/AlgorithmEntriesForEngine.h"

#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"
#include "engine/inspection/legacy/barcodes/BarcodeLabels.h"
#include "engine/inspection/legacy/bodyedges/BodyEdges.h"
#include "engine/inspection/legacy/boxarea/BoxArea.h"
#include "engine/inspection/legacy/boxarea/CircularRegion.h"
#include "engine/inspection/legacy/bright/BrightBox.h"
#include "engine/inspection/legacy/padpin/PadPinEntries.h"
#include "engine/inspection/legacy/paste2d/Paste2d.h"

#include <utility>

namespace
{

constexpr int kEllipseHelpText = 11200;

// The algorithms this object registers.
constexpr const char* kAlgorithmNames[] = {"Ellipse",     "Brightbox", "Body edges",
                                           "Paste (2-D)", "Box area",  "Circular region",
                                           "Pad and pin", "Colour",    "Barcode label"};

} // namespace

AlgorithmEntriesForEngine::AlgorithmEntriesForEngine()
{
    register_component_algorithm(
        "Brightbox", "b",
        [](const AlgEntryCall& c, AlgResults& r)
        { return brightbox(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, c.type, r); });
    register_component_algorithm(
        "Body edges", "q",
        [](const AlgEntryCall& c, AlgResults& r)
        { return body_edges_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    register_component_algorithm(
        "Paste (2-D)", "pa",
        [](const AlgEntryCall& c, AlgResults& r)
        { return paste2d(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, c.type, r); });

    // Box area and circular region.
    register_component_algorithm("Box area", "a",
                                 [](const AlgEntryCall& c, AlgResults& r) {
                                     return box_area_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r);
                                 });
    register_component_algorithm("Circular region", "k",
                                 [](const AlgEntryCall& c, AlgResults& r) {
                                     return circular_region_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, r);
                                 });

    // Pad-and-pin, fiducial centre (a primary algorithm the clients list) and
    // colour.
    register_component_algorithm(
        "Pad and pin", "f",
        [](const AlgEntryCall& c, AlgResults& r)
        { return pad_pin_stats_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    kyv::algorithms::AlgorithmDescription ellipse;
    ellipse.name = "Ellipse";
    ellipse.keyLetters = "e";
    ellipse.helpResourceId = kEllipseHelpText;
    ellipse.primary = true;
    register_component_algorithm(
        std::move(ellipse), "e",
        [](const AlgEntryCall& c, AlgResults& r)
        { return fiducial_centre_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    register_component_algorithm(
        "Colour", "v",
        [](const AlgEntryCall& c, AlgResults& r)
        { return colour_inspect_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.type, c.name, r); });
    // Barcode labels printed on the board.
    register_component_algorithm(
        "Barcode label", "l",
        [](const AlgEntryCall& c, AlgResults& r)
        { return proc_barcode_label(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, r); });
}

AlgorithmEntriesForEngine::~AlgorithmEntriesForEngine()
{
    for (const char* name : kAlgorithmNames)
        remove_component_algorithm(name);
}
