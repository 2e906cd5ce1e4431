#pragma once
// The device types of the older component library as the inspector reads
// them. The older library keeps one current type for the whole process, so
// each call selects and reads in one step under the library's lock, and
// several inspector threads never mix their types.

#include <string>

// What one location reads of its device type, in image units for its
// orientation.
struct DeviceTypeGeometry
{
    double bodyWidth = 0.0; // BODY, pixels
    double bodyLength = 0.0;
    int searchFirst = 0; // SEARCH: pixels along X, scan lines along Y (exchanged at 90 and 270)
    int searchSecond = 0;
    int cameraValue = 0; // CAMDATA value 3
};

class InspectorTypeLibrary
{
public:
    // The name of the type whose pad size holds a stored location image's
    // centre.
    static constexpr const char* kStoredImageType = "pa_0000x0000f000";

    virtual ~InspectorTypeLibrary() = default;
    // Makes `type` current for the designator at the orientation and reads
    // its geometry. False when the library has no such type (the library
    // reports it).
    virtual bool Select(const std::string& type, const std::string& designator, int orientation,
                        DeviceTypeGeometry& out) = 0;
    // Stores a pad size (pixels x 100) into the type.
    virtual void SetPadSize(const std::string& type, const std::string& designator, int orientation,
                            int width, int height) = 0;
    // The pad size (pixels x 100) of the stored-image type for the
    // designator; false when the library has no such type.
    virtual bool StoredImagePadSize(const std::string& designator, int& width, int& height) = 0;
    // The type's parameters as one line of numbers; empty for an unknown type.
    virtual std::string Parameters(const std::string& type) = 0;
};

// The engine's older library (engine/board/legacy/library).
class LegacyInspectorTypeLibrary : public InspectorTypeLibrary
{
public:
    bool Select(const std::string& type, const std::string& designator, int orientation,
                DeviceTypeGeometry& out) override;
    void SetPadSize(const std::string& type, const std::string& designator, int orientation,
                    int width, int height) override;
    bool StoredImagePadSize(const std::string& designator, int& width, int& height) override;
    std::string Parameters(const std::string& type) override;
};
