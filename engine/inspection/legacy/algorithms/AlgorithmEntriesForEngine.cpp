/*
 * Registers nine 2-D component algorithms with the dispatch when the engine's holder object is
 * constructed. Each entry pairs key letters with a captureless lambda that unpacks the common call
 * record into the argument list its algorithm takes, lets it fill the results array and passes its
 * return value back. The algorithms can thus keep different signatures while the dispatch calls
 * them in one form.
 */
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

} // namespace

// Members are built in declaration order, so the paste records and the colour tables exist before
// the first entry is added, and at destruction the entries go before them.
AlgorithmEntriesForEngine::AlgorithmEntriesForEngine()
{
    algorithms_.Add("Brightbox", "b",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return brightbox(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, c.type, r); });
    algorithms_.Add("Body edges", "q",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return body_edges_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    algorithms_.Add("Paste (2-D)", "pa",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return paste2d(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, c.type, r); });

    // Box area and circular region.
    algorithms_.Add("Box area", "a",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return box_area_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    algorithms_.Add("Circular region", "k",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return circular_region_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, r); });

    // Pad-and-pin, fiducial centre (a primary algorithm the clients list) and
    // colour.
    algorithms_.Add("Pad and pin", "f",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return pad_pin_stats_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    // This entry goes through a full description because it also carries a help text and the
    // primary flag, which the short form of Add used for the others does not pass.
    kyv::algorithms::AlgorithmDescription ellipse;
    ellipse.name = "Ellipse";
    ellipse.keyLetters = "e";
    ellipse.helpResourceId = kEllipseHelpText;
    ellipse.primary = true;
    // The description is moved from here, so it must be complete before this call and not read
    // after it.
    algorithms_.Add(std::move(ellipse), "e",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return fiducial_centre_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    // Type comes before name here, the reverse of brightbox and paste2d, so the argument list
    // cannot be copied from those entries.
    algorithms_.Add(
        "Colour", "v",
        [](const AlgEntryCall& c, AlgResults& r)
        { return colour_inspect_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.type, c.name, r); });
    // Barcode labels printed on the board.
    algorithms_.Add("Barcode label", "l",
                    [](const AlgEntryCall& c, AlgResults& r) {
                        return proc_barcode_label(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, r);
                    });
}
