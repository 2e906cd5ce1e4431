#pragma once
// The engine's object of the older view road: view processing, the views
// table and the view lighting answer the scan; the road's start-up loads
// (error names, alternative and critical types) answer the older start-up.

#include "engine/inspection/legacy/board/links/ViewRoadLink.h"

#include "engine/frame/links/OlderStartupLinks.h"

class ViewRoadForEngine : public ViewRoadLink
{
public:
    bool Available() const override { return true; }
    double Process1View(int view, int cmd, int moveflag) override;
    void SetAllViewsLightingRequirements() override;
    void GenerateViewTable(int first, int count) override;
    void GenerateViewTableFromKnownBadPanels(int count) override;
    int ViewFromTable(int i) override;
    void ClearSecondaryApplication() override;
    void WriteSkipFile() override;
    void CloseAltLog() override;

    // The camera gains, the view offsets and the host-aware waits.
    void SetNormalGain() override;
    void ViewOffsets(int* cameraX, int* cameraY, int* boardX, int* boardY) override;
    void SleepSeconds(int seconds) override;
    void SleepMicroseconds(long long microseconds) override;
    // Image saving: the rows' box images of a view, the board's imagelets.
    void SaveAllRowImages(int view) override;
    void ClearSavedImagelets() override;
    // The navigation commands' current view (the board's end sets 0).
    void SetNavigationView(int view) override;
    // The board's barcode labels: the join of a split label's parts.
    void ReadMultipartBarcodeLabel(int flag) override;
    // The line-side alarm file before a board.
    void CheckAlarm() override;
};

class ViewRoadStartup : public OlderInspectionStartup
{
public:
    int LoadErrorNames() override;
    int LoadCriticalTypes() override;
    int LoadAlternativeTypes() override;
};
