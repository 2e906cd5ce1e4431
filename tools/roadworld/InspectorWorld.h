#pragma once
// An inspector's world in memory: the paste services of the paste tests, a
// results store, a device-type library of fixed types, a ready queue and
// containers of synthetic deposit images that the test feeds by hand.

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardElements.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/inspection/inspector/ActiveInspector.h"
#include "engine/inspection/inspector/InspectorTypeLibrary.h"
#include "engine/results/InspectionResults.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "platform/paths/Paths.h"
#include "tools/roadworld/PasteWorld.h"
#include "tools/roadworld/TempDrives.h"

#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace inspectortest
{

inline std::string LogHistory()
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str();
}

// The "/Config/InspectionUnit" section of a file whose "Inspection" element
// holds `inspection` (no element at all when it is null).
inline ConfigSectionPtr UnitSection(const char* inspection)
{
    std::string text = "<Config><InspectionUnit>";
    if (inspection != nullptr)
        text += std::string("<Inspection>") + inspection + "</Inspection>";
    text += "</InspectionUnit></Config>";
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\cfg\\unit.xml"), text);
    ClearConfigDocumentCache();
    return XMLConfig::Load("c:\\cfg\\unit.xml")->GetSection("/Config/InspectionUnit");
}

// Device types by name; a missing type is not in the library.
class FixedTypeLibrary : public InspectorTypeLibrary
{
public:
    bool Select(const std::string& type, const std::string&, int, DeviceTypeGeometry& out) override
    {
        if (type == "pa_throw")
            throw std::runtime_error("a broken library entry");
        const auto found = types.find(type);
        if (found == types.end())
            return false;
        out = found->second;
        return true;
    }
    void SetPadSize(const std::string&, const std::string&, int, int, int) override {}
    bool StoredImagePadSize(const std::string& designator, int& w, int& h) override
    {
        const auto found = storedPadSizes.find(designator);
        const bool known = found != storedPadSizes.end();
        w = known ? found->second.first : 0;
        h = known ? found->second.second : 0;
        return known;
    }
    std::string Parameters(const std::string& type) override
    {
        const auto found = parameters.find(type);
        return found == parameters.end() ? std::string() : found->second;
    }

    std::map<std::string, DeviceTypeGeometry> types;
    // The older parameter line of a type, by type; none by default.
    std::map<std::string, std::string> parameters;
    // The pad size (hundredths of a pixel) of a saved image's type, by
    // location; the inspection takes it as the image's pad centre.
    std::map<std::string, std::pair<int, int>> storedPadSizes;
};

// Counts the aborts the inspector asks for.
struct CountingUnit : InspectorUnit
{
    void AbortInspection() override { ++aborts; }
    std::atomic<int> aborts{0};
};

struct InspectorWorld
{
    pastetest::PasteWorld paste;
    ResultsStore store;
    FixedTypeLibrary types;
    CountingUnit unit;
    InspectorCalibrations calibrations;
    InspectorServices services{paste.services, store, types, unit, calibrations};
    ReadyQueue queue;
    CInspectionResults results;
    BoardInfo board;
    AcquisitionPlan plan;
    std::deque<Location> locations;
    std::vector<std::unique_ptr<ImageContainer>> containers;

    InspectorWorld()
    {
        ClearLogHistory();
        init_results_store(store, 20000);
        queue.Reset();
        queue.SetActive(true);
        paste.types.SetType("pa_test", pastetest::NominalPasteType());
        DeviceTypeGeometry g;
        g.bodyWidth = 20;
        g.bodyLength = 10;
        g.searchFirst = 60;
        g.searchSecond = 60;
        g.cameraValue = 100;
        types.types["pa_test"] = g;
    }

    // A marker container.
    ImageContainer* Marker(ImageContainerType type)
    {
        containers.push_back(std::make_unique<ImageContainer>(1, nullptr));
        containers.back()->type = type;
        return containers.back().get();
    }

    // A location image of the nominal deposit (20 x 10 pixels, 200 um above
    // a board at grey 20) in a 100 x 100 image.
    // With `copies` above 1 the container holds that many copies.
    ImageContainer* Image(const std::string& name, const std::string& type = "pa_test",
                          int deposit = 70, int copies = 1)
    {
        Location& loc = locations.emplace_back();
        loc.name = name;
        loc.DeviceType = type;
        auto image = pastetest::MakeImage(100, 100, 20);
        pastetest::Fill(*image, 40, 45, 59, 54, deposit);
        containers.push_back(std::make_unique<ImageContainer>(copies, nullptr));
        ImageContainer* c = containers.back().get();
        c->type = LocationImage;
        c->Location = &loc;
        for (int i = 0; i < copies; ++i)
        {
            ImageInfo* info = c->AddImage(image->Data(), 100, 100, image->WidthStep(), false);
            info->CentreX = 49.5;
            info->CentreY = 49.5;
            info->ReferenceLevel = 20;
        }
        return c;
    }

    void Feed(const std::vector<ImageContainer*>& items)
    {
        for (ImageContainer* item : items)
            queue.Enqueue(item);
    }

    RunParameters Parameters()
    {
        RunParameters p;
        p.board = &board;
        p.plan = &plan;
        p.displayMode = 0;
        return p;
    }
};

} // namespace inspectortest
