#pragma once
// What the view scan needs of the older 2-D view road and the scan's other
// parts that are built with it: view processing, the view lighting, the
// views table, the skip file, image saving, the alarm file, the multi-part
// barcode label, the secondary lighting and the host-aware waits. Until the
// view road installs its link it is not available: the older view path
// refuses a board with a log line, the closing steps do nothing (logged
// once) and the waits sleep for real.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct ViewRoadLink
{
    virtual ~ViewRoadLink() = default;

    // The older view path can run.
    virtual bool Available() const { return false; }
    // Processes one view: 0, or a panel-fiducial view's location result
    // (-1.0 failure, 1000.0 not needed, else the score).
    virtual double Process1View(int view, int cmd, int moveflag);
    virtual void SetAllViewsLightingRequirements();
    // Builds the views table over views [first, count); with the known-bad
    // table, leaves out views whose components all lie in bad panels.
    virtual void GenerateViewTable(int first, int count);
    virtual void GenerateViewTableFromKnownBadPanels(int count);
    // Entry i of the views table; -1 ends it.
    virtual int ViewFromTable(int i);
    virtual void ClearSecondaryApplication();
    virtual void WriteSkipFile();
    virtual void CloseAltLog();
    virtual void SaveAllRowImages(int view);
    virtual void ReadMultipartBarcodeLabel(int flag);
    virtual void CheckAlarm();
    virtual void DeleteCurrentErrorImages();
    virtual void SetNormalGain();
    // The navigation commands' current view.
    virtual void SetNavigationView(int view);
    // Empties the board's list of saved imagelets.
    virtual void ClearSavedImagelets();
    // The camera and board view offsets (microns); 0 while none are set.
    virtual void ViewOffsets(int* cameraX, int* cameraY, int* boardX, int* boardY);
    // Host-aware waits (real sleeps while no host library is installed).
    virtual void SleepSeconds(int seconds);
    virtual void SleepMicroseconds(long long microseconds);
};

ViewRoadLink& view_road_link();
LinkInstallation<ViewRoadLink> install_view_road_link(ViewRoadLink& link);
