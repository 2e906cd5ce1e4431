// What the inspector does after a location failed (or when an image was
// asked for): the failure count and its post to the GUI, the older code's
// result line and error images, the image-creation request, and the scan
// images of a machine that saves them.

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/board/BoardElements.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/log/Log.h"
#include "engine/image/ImageComposition.h"
#include "engine/image/ImageOperations.h"
#include "engine/image/PnmFile.h"
#include "engine/inspection/inspector/ActiveInspector.h"
#include "engine/inspection/inspector/InspectorFiles.h"
#include "engine/inspection/inspector/InspectorTypeLibrary.h"
#include "engine/inspection/inspector/LocationFrame.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/results/ResultRecord.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <sstream>
#include <string_view>
#include <vector>

namespace
{

constexpr const char* kStem = "ActiveInspector";

// Runs of blanks count as one separator, so no empty word appears and an index into the result is
// the position of a parameter in the text.
std::vector<std::string> SplitAtBlanks(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The text shown beside an error image: the measured value and the limits of
// area, height, volume, X and Y; none when the type's parameter list is too
// short.
std::optional<std::string> ErrorText(const ResultRecord& record, const PasteScales& scales,
                                     const std::vector<std::string>& p)
{
    // The highest index read below is 90, so at least 91 words are needed.
    if (p.size() <= 90)
        return std::nullopt;
    // snprintf cuts the text at the buffer's end, so long limit words shorten it instead of
    // running past the buffer.
    char text[512];
    // Area and volume lose their last digit by integer division. The offsets are recorded in
    // hundredths of a pixel or scan line, so the hundredths are taken off after the conversion: at
    // 20 microns per pixel an offset of 250 converts to 5000 and shows as 50.
    std::snprintf(text, sizeof text,
                  "A:%d,min:%s,max:%s\nH:%d,min:%s,max:%s\nV:%d,min:%s,max:%s\n"
                  "X:%d,min:%s,max:%s\nY:%d,min:%s,max:%s",
                  record.Int(PasteColumn::Area) / 10, p[44].c_str(), p[86].c_str(),
                  record.Int(PasteColumn::Height), p[45].c_str(), p[87].c_str(),
                  record.Int(PasteColumn::Volume) / 10, p[46].c_str(), p[88].c_str(),
                  static_cast<int>(scales.PixelsToMicronsX(record.Int(PasteColumn::OffsetX))) / 100,
                  p[25].c_str(), p[89].c_str(),
                  static_cast<int>(scales.ScanLinesToMicrons(record.Int(PasteColumn::OffsetY))) /
                      100,
                  p[26].c_str(), p[90].c_str());
    return std::string(text);
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Where the last folder named "Raw" begins in the path (the name and its
// separator are 4 characters); npos when no folder of the path is "Raw".
std::size_t RawFolderAt(const std::string& path)
{
    constexpr std::string_view kRaw = "Raw";
    // The search runs from the end towards the start. A match at position 0 must end it, because
    // at - 1 would wrap round to npos and start again from the end. In C:/img/Raw/RawData.pnm the
    // match at 11 is rejected, since a D follows it, and the one at 7 is returned.
    for (std::size_t at = path.rfind(kRaw); at != std::string::npos;
         at = at == 0 ? std::string::npos : path.rfind(kRaw, at - 1))
    {
        const std::size_t end = at + kRaw.size();
        // The name must fill a whole folder: a separator or the path's start before it and a
        // separator after it. The length is tested before path[end] is read.
        if ((at == 0 || IsSeparator(path[at - 1])) && end < path.size() && IsSeparator(path[end]))
            return at;
    }
    return std::string::npos;
}

} // namespace

// Reads measure_ as it stands at the call, so a caller that wants other levels in the result must
// set them first, as ReportFailure does for a requested image.
BoxResult ActiveInspector::MakeBoxResult(const LocationFrame& f, int errorCode) const
{
    const PasteScales& scales = services_.paste.scales;
    const double greyToHeight = services_.paste.heightCalibration.GetGreyToHeight();
    BoxResult r;
    r.location = f.location->name;
    r.errorCode = errorCode;
    r.type = f.type;
    r.imageWidth = f.working.Width();
    r.imageHeight = f.working.Height();
    r.orientation = f.location->Orientation;
    if (f.location->ParentPartNumber != nullptr)
        r.parentPartNumber = f.location->ParentPartNumber->GetName();
    // Without a positive grey-to-height factor the division has no meaning and maskHeight keeps
    // its default. With offset 2, scale 1, factor 0.5 and board level 10 it becomes 2 / 0.5 + 10 =
    // 14.
    if (greyToHeight > 0.0)
        r.maskHeight =
            measure_.referenceOffset * measure_.heightScale / greyToHeight + measure_.boardLevel;
    r.pasteHeight = f.record.Int(PasteColumn::Height);
    // The record holds hundredths, so 250 is 2.5 pixels before it is converted to microns.
    r.offsetX = scales.PixelsToMicronsX(f.record.Int(PasteColumn::OffsetX) * 0.01);
    r.offsetY = scales.ScanLinesToMicrons(f.record.Int(PasteColumn::OffsetY) * 0.01);
    r.singleLocation = run_->SingleLocation();
    return r;
}

// A null createName means an ordinary failure, which is counted and perhaps posted. A name means
// that an image was asked for: nothing is counted then, even when errorCode is not 0. Both ways
// send the box result.
void ActiveInspector::ReportFailure(LocationFrame& f, int errorCode, const std::string* createName)
{
    const RunParameters& run = run_->Parameters();
    if (createName == nullptr)
    {
        // Counted as unsigned like the limit: a limit read as -1 is 250.
        const int errors = run_->CountError();
        // The limit caps the posts, not the count, which Tail still compares with its abort limit.
        // A count equal to the limit is still posted.
        if (static_cast<unsigned>(errors) <= static_cast<unsigned>(run.numErrorsToDisplay) &&
            run.updateErrorList)
            post_component_fail(errorCode, f.location->name, f.type);
    }
    else
    {
        UnitLogInfo(kStem, "m_bQDVImageSave is true");
        // The image saved for a request is the display image, so the mask height must be worked
        // out from that image's gain and mask level. Both have to be in measure_ before
        // MakeBoxResult runs.
        measure_.heightScale = f.enhancedGain;
        measure_.boardLevel = f.enhancedMask;
    }
    const std::optional<BoxResultAnswer> answer =
        box_result_link().SaveBoxResultAndImage(MakeBoxResult(f, errorCode));
    if (createName != nullptr)
    {
        // A requested image is saved whatever the answer says, and the error images below are
        // skipped.
        UnitLogInfo(kStem, "Saving image " + *createName);
        LogMessage("InspectLocation", "Inspector", 0xFFFF, LOG_NEITHER, "%s", createName->c_str());
        save_image_file(f.display, *createName, "");
        return;
    }
    // Without an answer, or for an image that was itself loaded from storage, no error images are
    // written.
    if (answer && answer->errorImageWanted && f.live)
        SaveErrorImages(f, *answer);
}

// Saves the display image and the measured image, then writes to the display path once more, with
// the text beside the image when that setting is on.
void ActiveInspector::SaveErrorImages(LocationFrame& f, const BoxResultAnswer& answer)
{
    const auto fail = [&] {
        UnitLogError(kStem, "Didn't write error image for " + f.location->name + " type " + f.type);
    };
    // The older code names error images in the folder Raw of the folder img;
    // the display image goes one folder up.
    const std::size_t raw = RawFolderAt(answer.fileName);
    // Without a folder Raw no display name can be derived, so neither image is saved.
    if (raw == std::string::npos)
        return fail();
    std::string displayName = answer.fileName;
    // Removes the folder and its separator: img/Raw/a.pnm becomes img/a.pnm.
    displayName.erase(raw, 4);
    save_image_file(f.display, displayName, answer.comment);
    LogMessage("InspectLocation", "Inspector", 0xFFFF, LOG_NEITHER, "%s", displayName.c_str());
    save_image_file(f.measured, answer.fileName, answer.comment);
    LogMessage("InspectLocation", "Inspector", 0xFFFF, LOG_NEITHER, "%s", answer.fileName.c_str());
    // A setting that cannot be read counts as 0, which means no text image.
    if (box_result_link().ErrorTextImageSetting().value_or(0) > 0)
    {
        // When the parameter list is too short for the text, the two images saved above stay as
        // they are.
        const std::optional<std::string> text = ErrorText(
            f.record, services_.paste.scales, SplitAtBlanks(services_.types.Parameters(f.type)));
        if (!text)
            return fail();
        LogMessage("InspectLocation", "Inspector", 0xFFFF, LOG_NEITHER, "%s", text->c_str());
        CImage textImage;
        RenderText(textImage, *text, 11);
        CImage composed;
        ComposeImages(composed, f.display, textImage);
        save_image_file(composed, displayName, "");
        return;
    }
    save_image_file(f.display, displayName, "");
}

// Sends the box result for good and failed locations alike; the image follows if the answer says
// the result was written and the image is live.
void ActiveInspector::SaveScanImage(LocationFrame& f, int errorCode)
{
    const std::optional<BoxResultAnswer> answer =
        box_result_link().SaveBoxResultAndImage(MakeBoxResult(f, errorCode));
    if (!answer || !answer->written || !f.live)
        return;
    const RunParameters& run = run_->Parameters();
    // A run without a board passes an empty board name. The error code picks the folder, Good for
    // 0 and Error for anything else.
    const std::optional<std::string> folder = ScanImageFolder(
        run.board ? run.board->Name : std::string(), f.type, errorCode != 0 ? "Error" : "Good");
    const std::optional<std::string> file = ReportNumberedFile(f.location->name);
    if (!folder || !file)
        return;
    const std::string path = *folder + "/" + *file;
    // This is the copy that Show took before the measurement, not the display image with its
    // stretched contrast.
    save_image_file(f.measured, path, "");
    LogMessage("InspectLocation", "Inspector", 0xFFFF, LOG_NEITHER, "%s", path.c_str());
}
