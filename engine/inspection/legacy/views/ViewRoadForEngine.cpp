/*
 * Hands the engine's calls on the older view road to the free functions that do the work. The
 * object holds no data: what a call changes lies behind those functions or in the scan context, so
 * two objects would act on the same state. The start-up class does the same for the error name,
 * critical type and alternative type loads.
 */
#include "engine/inspection/legacy/views/ViewRoadForEngine.h"

#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/barcodes/BarcodeLabels.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ErrorImages.h"
#include "engine/inspection/legacy/lineside/AlarmFile.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/inspection/legacy/views/KnownBadPanelViews.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/inspection/legacy/views/ViewsTable.h"

double ViewRoadForEngine::Process1View(int view, int cmd, int moveflag)
{
    return proc_1_view(view, cmd, moveflag);
}

void ViewRoadForEngine::SetAllViewsLightingRequirements()
{
    set_all_views_lighting_requirements();
}

void ViewRoadForEngine::GenerateViewTable(int, int count)
{
    // The first argument is dropped and 0 passed as the show flag, so the selection goes to the
    // log but no list is printed on the console.
    generate_view_table(0, count);
}

void ViewRoadForEngine::GenerateViewTableFromKnownBadPanels(int count)
{
    generate_view_table_based_on_known_bad_panels(count);
}

int ViewRoadForEngine::ViewFromTable(int i)
{
    return get_view_from_table(i);
}

void ViewRoadForEngine::ClearSecondaryApplication()
{
    clear_secondary_application();
}

void ViewRoadForEngine::WriteSkipFile()
{
    write_skip_file();
}

void ViewRoadForEngine::CloseAltLog()
{
    close_alt_log();
}

void ViewRoadForEngine::SaveAllRowImages(int view)
{
    write_all_row_images(view);
}

void ViewRoadForEngine::ClearSavedImagelets()
{
    clear_saved_imagelets();
}

void ViewRoadForEngine::SetNavigationView(int view)
{
    scan_context().road.navigationView = view;
}

void ViewRoadForEngine::ReadMultipartBarcodeLabel(int flag)
{
    read_1d_multipart_barcode_label(flag);
}

int ViewRoadStartup::LoadErrorNames()
{
    return load_error_names();
}

int ViewRoadStartup::LoadCriticalTypes()
{
    return load_critical_types();
}

int ViewRoadStartup::LoadAlternativeTypes()
{
    // The lock stays held until the load has returned. The flag is cleared before the load, and a
    // failed load does not set it again here.
    const auto held = lock_alternative_types();
    alternative_types().loadNeeded = false;
    return load_alternative_types();
}

void ViewRoadForEngine::CheckAlarm()
{
    check_alarm();
}
