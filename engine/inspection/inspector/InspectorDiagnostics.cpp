// The inspector's services off the straight path of a location: the report
// of a location whose inspection threw, the run statistics, and the saving of
// location images on request (include list, image-creation request).

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardElements.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/CImage.h"
#include "engine/image/PnmFile.h"
#include "engine/inspection/inspector/ActiveInspector.h"
#include "engine/inspection/inspector/InspectorFiles.h"
#include "engine/inspection/inspector/LocationFrame.h"
#include "platform/paths/Paths.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace
{

constexpr const char* kStem = "ActiveInspector";
constexpr const char* kIncludeFile = "/temp/imageInclude.txt";
constexpr const char* kImageCreateFile = "/temp/qdvimagecreate.txt";

// The image-creation request comes from a file anybody may write: the image
// it asks for goes only to the installation's image folder or the temporary
// folder (where the viewer's request and image live), named by a full path.
bool IsImageRequestTarget(const std::string& path)
{
    // An empty path or a bare name such as "a.pgm" fails here before the folders are compared. The
    // cast is needed because std::isalpha is undefined for a negative char.
    const bool rooted =
        !path.empty() &&
        (path[0] == '\\' || path[0] == '/' ||
         (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'));
    if (!rooted)
        return false;
    // Being inside either folder is enough; a path outside both falls through to the refusal.
    for (const std::string& folder : {MakeRootedPath("img\\"), std::string("\\temp\\")})
        if (kyv::paths::IsInsideRoot(path, folder))
            return true;
    return false;
}

// Replaces the first ':' at or after `from` by '_'.
std::string ReplaceColon(std::string text, std::size_t from)
{
    // Only one colon is replaced, and `from` lets the caller step over a drive's colon. With
    // `from` 4, "c:/img/a:b.pgm" keeps the colon at index 1 and becomes "c:/img/a_b.pgm".
    const std::size_t colon = text.find(':', from);
    if (colon != std::string::npos)
        text[colon] = '_';
    return text;
}

} // namespace

void ActiveInspector::ReportInspectionException(ImageContainer* container)
{
    // Each stage below has its own try, so a container that cannot be printed still leaves the
    // location and the images to be attempted. The outer try takes what the handlers themselves
    // throw, for example from logging.
    try
    {
        UnitLogError(kStem, "Exception thrown while inspecting Location");
        try
        {
            std::ostringstream dump;
            dump << container;
            UnitLogInfo(kStem, "ImageContainer Details: " + dump.str());
        }
        catch (...)
        {
            UnitLogError(kStem, "Seem to have an invalid ImageContainer object");
        }
        // A null container gives a null location, which the image step tests before it reads the
        // name.
        const ::Location* location = container ? container->Location : nullptr;
        try
        {
            std::ostringstream dump;
            PrintLocation(location, dump);
            UnitLogInfo(kStem, "Location Details: " + dump.str());
        }
        catch (...)
        {
            UnitLogError(kStem, "Seem to have an invalid Location object");
        }
        UnitLogInfo(kStem, "Attempting to save Location image(s)");
        try
        {
            if (container == nullptr || location == nullptr || !container->Images)
                return;
            // The name becomes part of a file name, so a panel location "2:R14" is written as
            // "2_R14"; a name that is refused ends the report without images.
            const std::optional<std::string> name = SafeFileName(location->name, "a location");
            if (!name)
                return;
            CreateFolders(MakeRootedPath("log"));
            const std::string base = MakeRootedPath("log\\Except_") + *name + "_";
            // The count is cut to Capacity: a CurrentImageCount of 5 with a Capacity of 3 tries
            // images 0 to 2 only.
            const int count = std::min<int>(container->CurrentImageCount, container->Capacity);
            for (int i = 0; i < count; ++i)
            {
                const ImageInfo& info = container->Images[static_cast<std::size_t>(i)];
                CImage image;
                // An image that is skipped does not end the loop, and the file number stays the
                // image's index, so the saved numbers can have gaps.
                if (info.ExternalBuffer || !CopyContainerImage(info, image))
                    continue;
                // The base already ends in "_", so image 0 of "R14" goes to "Except_R14__0.pgm".
                save_image_file(image, base + "_" + std::to_string(i) + ".pgm", "");
            }
        }
        catch (...)
        {
            UnitLogError(kStem, "Could not save Location Image(s)");
        }
    }
    catch (...)
    {
        // The report never stops the inspector.
    }
}

void ActiveInspector::WriteRunStatistics()
{
    // InspectedCount leaves out the locations rolled back, so it can be set against the plan's
    // count. Without a plan the expected count is 0.
    const int inspected = run_->InspectedCount();
    const AcquisitionPlan* plan = run_->Parameters().plan;
    const int expected = plan != nullptr ? plan->LocationCount : 0;
    if (inspected != expected)
        UnitLogError(kStem, "Only inspected " + std::to_string(inspected) +
                                " locations of an expected " + std::to_string(expected));
    else
        UnitLogInfo(kStem, "Inspected " + std::to_string(inspected) + " of " +
                               std::to_string(expected) + " Locations");
    const ReadyQueueStatistics s = queue_->GetStatistics();
    // Arrival rate over departure rate, for example 4 / 5 = 0.8; a departure rate of 0 gives 0
    // instead of a division by zero.
    const double utilisation = s.departureRate != 0.0 ? s.arrivalRate / s.departureRate : 0.0;
    UnitLogInfo(kStem, "ReadyQueue Stats:");
    UnitLogInfo(kStem, "MaxSize=" + std::to_string(s.maxSize));
    UnitLogInfo(kStem, "EnqueueCount=" + std::to_string(s.enqueued));
    UnitLogInfo(kStem, "DequeueCount=" + std::to_string(s.dequeueCalls));
    UnitLogInfo(kStem, "ArrivalRate=" + std::to_string(s.arrivalRate));
    UnitLogInfo(kStem, "DepartureRate=" + std::to_string(s.departureRate));
    UnitLogInfo(kStem, "Utilisation=" + std::to_string(utilisation));
    // The guard keeps the average from dividing by zero. Dividing by 1e6 turns nanoseconds into
    // milliseconds: 3,000,000,000 ns over 200 locations is 3000 ms / 200 = 15 ms.
    if (inspected > 0)
    {
        const double average =
            static_cast<double>(run_->InspectionTime()) / 1e6 / static_cast<double>(inspected);
        UnitLogInfo(kStem, "Average Location inspection time=" + std::to_string(average) + "ms");
        ConsolePrintf("Average Location inspection time=%lfms", average);
    }
    ConsolePrintf("Cur = %d, Max = %d, Enq = %d, Deq = %d\n ArrRate = %lf, DeptRate = %lf, "
                  "Utilisation = %lf",
                  s.current, s.maxSize, s.enqueued, s.dequeueCalls, s.arrivalRate, s.departureRate,
                  utilisation);
}

void ActiveInspector::LoadImageIncludeList()
{
    // Names are separated by white space and duplicates collapse in the set. A missing file gives
    // an empty set, which is still handed over and makes SaveDepositImages name its files by board
    // and report number. IncludeList returns a reference without locking, so the list has to be in
    // place before inspector threads read it.
    std::set<std::string> names;
    std::ifstream file(kyv::paths::ToNative(kIncludeFile));
    for (std::string word; file >> word;)
        names.insert(word);
    run_->SetIncludeList(std::move(names));
}

void ActiveInspector::ReadImageCreateRequest()
{
    // Done before the file is read, so that none of the early returns below leaves an earlier
    // run's file name standing.
    run_->SetImageCreateRequest({});
    std::ifstream file(kyv::paths::ToNative(kImageCreateFile));
    std::string first;
    std::string second;
    // Two words are required; the first is read but not used, and the second is the target path,
    // which ends at the first white space.
    if (!file || !(file >> first >> second))
        return;
    // The path is checked before it is stored, so a refused one never reaches the run.
    if (!IsImageRequestTarget(second))
    {
        UnitLogError(kStem, std::string(kImageCreateFile) + " asks for " + second +
                                ", which is not in the image or temporary folder: refused");
        return;
    }
    run_->SetImageCreateRequest(second);
    UnitLogInfo(kStem, std::string(kImageCreateFile) + " exists, file name " + second);
}

void ActiveInspector::SaveDepositImages(const LocationFrame& frame, const std::string& suffix)
{
    const ::Location& location = *frame.location;
    const CImage& display = frame.display;
    const std::set<std::string>& include = run_->IncludeList();
    const BoardInfo* board = run_->Parameters().board;
    const std::string boardName = board != nullptr ? board->Name : std::string();
    const std::optional<int> report = report_number_link().ReportFileNumber();
    const std::optional<std::string> name = SafeFileName(location.name, "a location");
    if (!name)
        return;
    std::string file;
    // A non-empty include list changes both the choice of locations and the naming: only listed
    // locations are saved, each in a folder of its own.
    if (!include.empty())
    {
        // The list is compared with the location's own name, colon included, so "2:R14" has to be
        // listed like that although its folder is "2_R14".
        if (include.count(location.name) == 0)
            return;
        const std::string folder = MakeRootedPath("img\\") + "Included/" + *name;
        const std::optional<std::string> numbered = ReportNumberedFile(location.name);
        if (!numbered)
            return;
        CreateFolders(folder);
        // With report number 57, location "2:R14" gives "Included/2_R14/2_R14_57.pgm" under the
        // image folder.
        file = folder + "/" + *numbered;
    }
    else
    {
        if (!report)
        {
            ReportNumberedFile(location.name); // logs the missing numbering once
            return;
        }
        // The suffix is joined before the test because name and suffix form one file name. The
        // returned strings serve only as a yes or no.
        if (!SafeFileName(boardName, "a board") || !SafeFileName(*name + suffix, "a file"))
            return;
        const std::string folder =
            MakeRootedPath("img\\") + boardName + "/RepFile" + std::to_string(*report);
        CreateFolders(folder);
        // Board "B1", report 57, location "R14" and suffix "_a" give "B1/RepFile57/R14_a.pgm"
        // under the image folder.
        file = folder + "/" + *name + suffix + ".pgm";
    }
    // An additional copy for a non-default registry root. If its folder or its number is refused,
    // the path stays empty and the first file is still written.
    std::string second;
    if (IsNonDefaultRegistryRoot())
    {
        const std::optional<std::string> folder =
            ScanImageFolder(boardName, location.DeviceType, "Good");
        const std::optional<std::string> numbered = ReportNumberedFile(location.name);
        if (folder && numbered)
            second = *folder + "/" + *numbered;
    }
    // Stays empty when the link gives no answer, and the images are saved all the same. The link
    // is asked only after the early returns above, so an unlisted or unnamed location makes no
    // call.
    std::string comment;
    // The older result line, its heights and offsets converted as for a
    // failure, gives the images' comment.
    if (const std::optional<BoxResultAnswer> answer =
            box_result_link().SaveBoxResultAndImage(MakeBoxResult(frame, 0)))
        comment = answer->comment;
    // The search starts at index 4 so that a drive's colon at index 1 survives.
    save_image_file(display, ReplaceColon(file, 4), comment);
    if (!second.empty())
        save_image_file(display, ReplaceColon(second, 4), comment);
}
