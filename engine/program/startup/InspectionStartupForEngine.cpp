/*
 * Gives the older start-up a single object for its inspection set-up and spreads the calls over
 * three places. The correlation member answers for the search parameters and the snaps, the
 * view-road member for the error names and type lists, and free functions for the rest. Methods
 * that end in a fixed 0 report only that the call was made; the others hand on the result they
 * were given.
 */
#include "engine/program/startup/InspectionStartupForEngine.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/boxarea/RowProfileBuffers.h"
#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "engine/inspection/legacy/images/ColourPlanes.h"

#include "engine/components/blobs/BlobParams.h"
#include "engine/components/cim/CimExchange.h"
#include "engine/components/colour/CopperLevel.h"
#include "engine/components/cpk/CpkParameters.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/inspection/legacy/gains/CameraGains.h"
#include "engine/inspection/legacy/lineside/PyramidReport.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/inspection/legacy/piv/PivRecordsFile.h"

int InspectionStartupForEngine::LoadColour3dLuts()
{
    return load_colour_3d_luts();
}

int InspectionStartupForEngine::AllocRowProfileBuffers()
{
    return alloc_row_profile_buffers();
}

int InspectionStartupForEngine::LoadCorrSearchParms()
{
    // Load, save and the snap count go to the same member object, so whatever state it keeps is
    // shared by the three calls.
    return correlation_.LoadCorrSearchParms();
}

int InspectionStartupForEngine::SaveCorrSearchParms()
{
    return correlation_.SaveCorrSearchParms();
}

std::optional<int> InspectionStartupForEngine::SnapsPerView()
{
    return correlation_.SnapsPerView();
}

int InspectionStartupForEngine::LoadErrorNames()
{
    return viewRoad_.LoadErrorNames();
}

int InspectionStartupForEngine::LoadCriticalTypes()
{
    return viewRoad_.LoadCriticalTypes();
}

int InspectionStartupForEngine::LoadAlternativeTypes()
{
    return viewRoad_.LoadAlternativeTypes();
}

int InspectionStartupForEngine::LoadPivRecords(const char* path)
{
    return load_piv_records(path);
}

int InspectionStartupForEngine::SetupBlobAnalysis(const char* line)
{
    setup_blob_analysis(line);
    return 0;
}

int InspectionStartupForEngine::SetPadWindowSizes(int a, int b)
{
    // Whatever the method's name suggests, the two values are set as the pad auto-learn counts, in
    // the order given.
    set_pad_auto_learn_counts(a, b);
    return 0;
}

int InspectionStartupForEngine::SetCopperLevel(const char* line)
{
    return set_copper_level(line);
}

int InspectionStartupForEngine::LoadInspectionGains(int flag)
{
    return load_inspection_gains(flag);
}

int InspectionStartupForEngine::SetNormalGain()
{
    set_normal_gain();
    return 0;
}

int InspectionStartupForEngine::SnapTestImage()
{
    return snap_test_image();
}

int InspectionStartupForEngine::SetCameraOffsets(int a, int b)
{
    set_camera_offsets(a, b);
    return 0;
}

int InspectionStartupForEngine::SetGlobalTheta(int theta)
{
    return set_global_theta(theta);
}

int InspectionStartupForEngine::SetSkewPrecision(int precision, int correct)
{
    return set_skew_precision(precision, correct);
}

// vram is passed twice, as the grey plane and as the first colour plane. The two are therefore the
// same memory, and a write to one shows in the other; the second and third colour planes have
// buffers of their own.
int InspectionStartupForEngine::SetColourImagePointers()
{
    // The current image stands for the grey plane; the three acquisition
    // buffers are the colour planes.
    set_colour_image_pointers(vram, vram, vram2, vram3);
    return 0;
}

int InspectionStartupForEngine::ParsePyramidConfigLine(const char* line)
{
    return parse_pyramid_config_line(line);
}

int InspectionStartupForEngine::CimCheckSerialProcess()
{
    return cim_check_serial_process();
}

int InspectionStartupForEngine::SaveCpkParameters()
{
    return save_cpk_parameters();
}
