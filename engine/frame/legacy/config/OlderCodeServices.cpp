/*
 * Builds two records of pointers on first use and returns the same objects from then on. The
 * setting fields point into the live configuration, so reads and writes through them need no
 * copying back. The operation fields that start null are filled or cleared later by
 * set_older_code_operations, and callers must test them for null before a call.
 */
#include "engine/frame/legacy/config/OlderCodeServices.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/startup/OlderStartup.h"
#include "engine/frame/legacy/startup/StretchMachines.h"

namespace
{

int theBoardPasteMode = 0;
int theMaximumFailuresPerBoard = 30;

OlderCodeServices MakeServices()
{
    OlderConfigSettings& c = older_config();
    ErrorImageSettings& images = error_image_settings();
    // The values are matched to the fields by position only. Many neighbours are int*, so a
    // swapped pair would still compile: skewValues[1] belongs to field 26, uf to 27 and
    // skewValues[0] to 28. A new field needs its value at the same place here.
    return OlderCodeServices{
        &images.maxSavedImages,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        &load_config,
        nullptr,
        nullptr,
        &images.imageFolder,
        &c.multiVariateClassifier[1],
        &c.barcodeReaderPresent,
        &theBoardPasteMode,
        &c.noImmediateActionOnFailure,
        &c.dualFileProcessing,
        &theMaximumFailuresPerBoard,
        nullptr,
        &c.failTableEnabled,
        error_counter_entry(0),
        error_category_entry(0),
        &c.falseFailLevel,
        &c.swSecond,
        &c.yFirst,
        &c.skewValues[1],
        &c.uf,
        &c.skewValues[0],
        &c.gemInstalled,
        &get_mb_setting,
        &is_stretch_machine,
        &c.noFiducialFailForOperators,
        &c.savedImageSeventh,
        &write_about_file,
        &images.saveMode,
    };
}

OlderCodeServices& Services()
{
    static OlderCodeServices services = MakeServices();
    return services;
}

} // namespace

const OlderCodeServices& older_code_services()
{
    return Services();
}

const OlderCodeIdentity& older_code_identity()
{
    static const OlderCodeIdentity identity{older_user_mode_setting(), kOlderCodeVersionText,
                                            &enter_pass_through, &regenerate_view_if_needed,
                                            &check_and_load};
    return identity;
}

void set_older_code_operations(const OlderCodeOperations& o)
{
    // Changes the record in place, so references already handed out see it. All ten fields are
    // overwritten: an operation left null in o is removed, not kept.
    OlderCodeServices& s = Services();
    s.multipleSavedImageInspection = o.multipleSavedImageInspection;
    s.tileErrorImages = o.tileErrorImages;
    s.saveScreenImage = o.saveScreenImage;
    s.tileImageFolderPage = o.tileImageFolderPage;
    s.multipleDirectoryInspection = o.multipleDirectoryInspection;
    s.crawlTest = o.crawlTest;
    s.uploadPivRecords = o.uploadPivRecords;
    s.loadNamedImage = o.loadNamedImage;
    s.animateComponentImages = o.animateComponentImages;
    s.takeSystemSnapshot = o.takeSystemSnapshot;
}
