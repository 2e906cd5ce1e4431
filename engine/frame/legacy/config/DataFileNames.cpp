/*
 * Holds the data-file names, the scale index and name, and the image-save settings in file-level
 * objects, and hands out addresses into them. Setters and the reset overwrite the same storage, so
 * a pointer obtained earlier stays valid and shows the new text. A caller that needs the old text
 * must copy it first.
 */
#include "engine/frame/legacy/config/DataFileNames.h"

#include "engine/frame/utilities/FixedText.h"

#include <string>

DataFileNames theDataFileNames;

namespace
{

constexpr std::size_t kScaleNameRoom = 260;

int theScaleIndex = 0;
char theScaleName[kScaleNameRoom] = "";
ImageSaveSettings theImageSave;

// Only a null text selects the fallback; an empty text is stored as given. Sharing N keeps field
// and fallback the same size.
template <std::size_t N>
void SetOrDefault(char (&field)[N], const char* text, const char (&fallback)[N])
{
    copy_bounded(field, text ? std::string_view(text) : std::string_view(fallback));
}

} // namespace

ImageSaveSettings* const theImageSaveSettings = &theImageSave;

char* default_machine_type()
{
    return theDataFileNames.defaultMachineType;
}
char* floppy_path()
{
    return theDataFileNames.floppyPath;
}
char* report_extension()
{
    return theDataFileNames.reportExtension;
}
char* names_file()
{
    return theDataFileNames.namesFile;
}
char* gains_file()
{
    return theDataFileNames.gainsFile;
}
char* xy_parms_file()
{
    return theDataFileNames.xyParmsFile;
}
char* scale_file()
{
    return theDataFileNames.scaleFile;
}
char* cad_directory()
{
    return theDataFileNames.cadDirectory;
}
char* font_file()
{
    return theDataFileNames.fontFile;
}

void set_scale_file(const char* name)
{
    // Null empties this field, whereas the three setters below restore the default.
    copy_bounded(theDataFileNames.scaleFile, name ? name : "");
}

void set_cad_directory(const char* folder)
{
    // An untouched table, so that the default text is written only in the struct's member
    // initialisers.
    static const DataFileNames defaults;
    SetOrDefault(theDataFileNames.cadDirectory, folder, defaults.cadDirectory);
}

void set_names_file(const char* path)
{
    static const DataFileNames defaults;
    SetOrDefault(theDataFileNames.namesFile, path, defaults.namesFile);
}

void set_font_file(const char* path)
{
    static const DataFileNames defaults;
    SetOrDefault(theDataFileNames.fontFile, path, defaults.fontFile);
}

void set_scale_index(int index)
{
    theScaleIndex = index;
}

int get_scale_index()
{
    return theScaleIndex;
}

void set_scale_name(const char* name)
{
    copy_bounded(theScaleName, name ? name : "");
}

const char* get_scale_name()
{
    return theScaleName;
}

void reset_data_file_names()
{
    theDataFileNames = DataFileNames{};
    theImageSave = ImageSaveSettings{};
    theScaleIndex = 0;
    theScaleName[0] = '\0';
}
