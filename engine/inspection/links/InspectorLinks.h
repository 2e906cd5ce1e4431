#pragma once
// What the inspectors need of the older code's subsystems that are not
// built yet: the result line and error image of the older board code, the
// report-file number, the stored-image name source, the image-file
// inspection flag and the count of inspected views. Each owner derives its link and installs it;
// until then the base class answers "not available" and the inspector leaves out what needs the
// answer.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

class CImage;

// The values of a location for its result line in the older file layout.
struct BoxResult
{
    std::string location;
    int errorCode = 0;
    std::string type;
    int imageWidth = 0;
    int imageHeight = 0;
    int orientation = 0;
    std::string parentPartNumber;
    double pasteHeight = 0.0; // microns
    double maskHeight = 0.0;  // microns
    double offsetX = 0.0;     // microns
    double offsetY = 0.0;     // microns
    bool singleLocation = false;
};

// What the result line's writer answers.
struct BoxResultAnswer
{
    bool written = false;          // the line was written
    bool errorImageWanted = false; // an error image is to be saved under fileName
    std::string fileName;          // in the folder Raw of the folder img
    std::string comment;           // the images' comment
};

struct BoxResultLink
{
    virtual ~BoxResultLink() = default;
    // Writes the location's result line; none while there is no writer.
    virtual std::optional<BoxResultAnswer> SaveBoxResultAndImage(const BoxResult& /*result*/)
    {
        return std::nullopt;
    }
    // The seventh of the older code's error-image settings (above 0: the
    // error text is shown beside error images); none without the settings.
    virtual std::optional<int> ErrorTextImageSetting() { return std::nullopt; }
};

struct ReportNumberLink
{
    virtual ~ReportNumberLink() = default;
    // The current report file's number; none without report numbering.
    virtual std::optional<int> ReportFileNumber() { return std::nullopt; }
};

struct StoredImagesLink
{
    virtual ~StoredImagesLink() = default;
    // The stored-image name source has entries (the older code's
    // get_in_files); none while there is no source.
    virtual std::optional<bool> HasStoredImageNames() { return std::nullopt; }
    // Stored location images are being inspected (IInspect's image
    // inspections); not while nobody inspects them.
    virtual bool InspectingImageFiles() { return false; }
};

struct ViewCountLink
{
    virtual ~ViewCountLink() = default;
    // Advances the older code's count of inspected views; nothing is
    // counted while there is no counter.
    virtual void NoteViewInspected() {}
};

BoxResultLink& box_result_link();
ReportNumberLink& report_number_link();
StoredImagesLink& stored_images_link();
ViewCountLink& view_count_link();

LinkInstallation<BoxResultLink> install_box_result_link(BoxResultLink& link);
LinkInstallation<ReportNumberLink> install_report_number_link(ReportNumberLink& link);
LinkInstallation<StoredImagesLink> install_stored_images_link(StoredImagesLink& link);
LinkInstallation<ViewCountLink> install_view_count_link(ViewCountLink& link);
