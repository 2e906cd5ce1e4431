#pragma once
// What the board code needs of the board inspection run (alternative types,
// colour tables, free-floating polarity boxes, the current component, host
// aware waits, viewport, the fiducial search and the board's bad-panel
// flags). Until that subsystem installs its link every
// answer is empty (not available) and the commands do nothing; waits sleep
// for real. A status is the subsystem's own code.

#include "engine/frame/links/LinkSlot.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The zoom on the current component the display offers: steps toward the
// point (image pixels).
struct ComponentZoomPlan
{
    int steps = 0;
    int x = 0;
    int y = 0;
};

// What the component type editor needs to know of the machine and the run.
struct TypeEditorFacts
{
    int lightType = 0;         // the machine's light type (2: joint lighting)
    bool areaCoverage = false; // the lead-to-pad area coverage check is on
    bool colour = false;       // colour inspection is available
    bool jointMvc = false;     // the joint classifier is enabled
    int trainingMode = 0;      // the chip classifier's training mode
    int presence = 0;          // the current component's last measures
    int topOffset = 0;         // hundredths of a pixel
    int bottomOffset = 0;
    int horizontalOffset = 0;
    int skew = 0;        // tenths of a degree
    int orientation = 0; // the current component's angle
    int counter = 0;     // the inspection code's counter
};

struct InspectionRunLink
{
    virtual ~InspectionRunLink() = default;
    virtual std::optional<int> RequestRedoLighting() { return std::nullopt; }
    // Builds the loaded views' lighting records: non-zero when some view
    // is mixed or paste-only (its view list is then worth writing).
    virtual std::optional<int> SetAllViewsLightingRequirements() { return std::nullopt; }
    // Writes the views' lighting list to the older path.
    virtual std::optional<int> WriteViewList(const std::string& /*path*/) { return std::nullopt; }
    // Moves the rows of views with few rows into other views and writes the
    // view file again (pass 1 or 2 of the view generation, with its option).
    virtual std::optional<int> MergeSmallViews(int /*pass*/, int /*option*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> LoadAlternativeTypes() { return std::nullopt; }
    // Reads the board's type presence statistics (cad/<board>.tyt): the
    // types read, 0 for the file read last, -2 without the file.
    virtual std::optional<int> LoadTypeThresholds() { return std::nullopt; }
    // The board's colour presence tables (cad/<board>.pacl): the slots read.
    virtual std::optional<int> LoadColourPresenceTables() { return std::nullopt; }
    // The board's lead and pad files for the area coverage (board file name
    // with its extension): 1 loaded, 0 without the package description file,
    // -1 with the coverage off.
    virtual std::optional<int> LoadLeadPadFiles(const std::string& /*boardFile*/)
    {
        return std::nullopt;
    }
    virtual std::optional<std::string> AlternativeTypesFileName() { return std::nullopt; }
    virtual std::optional<int> DeleteAlternative(const std::string& /*type*/)
    {
        return std::nullopt;
    }
    // 0 or more when the type has alternatives, negative otherwise.
    virtual std::optional<int> FindPrimaryAlternative(const std::string& /*type*/)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> IsInAlternativeTable(const std::string& /*type*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> CopyColourLut(const std::string& /*from*/, const std::string& /*to*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> RenameColourLut(const std::string& /*from*/,
                                               const std::string& /*to*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> DeleteColourLut(const std::string& /*type*/) { return std::nullopt; }
    // The current component's type name (the inspection run's buffer).
    virtual std::optional<int> SetCurrentComponentType(const std::string& /*type*/)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> LocalFiducialsActive() { return std::nullopt; }
    virtual std::optional<bool> IsFfpComponent(const std::string& /*name*/) { return std::nullopt; }
    virtual std::optional<int> FfpComponentSize(const std::string& /*name*/, int /*angle*/,
                                                int* /*w*/, int* /*h*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> SetTopside(int /*flag*/) { return std::nullopt; }
    virtual std::optional<int> SetViewportByMode(int /*mode*/) { return std::nullopt; }
    // Adds the board offset to a position (board coordinates, microns).
    virtual std::optional<int> AddBoardOffset(int* /*x*/, int* /*y*/) { return std::nullopt; }
    // The highest panel whose fiducial transform the last fiducial run
    // computed.
    virtual std::optional<int> LastFiducialPanel() { return std::nullopt; }
    // The number of the board's local fiducials (L lines of the view file).
    virtual std::optional<int> LocalFiducialCount() { return std::nullopt; }
    // The fiducial search half-window in microns (x, y).
    virtual std::optional<std::pair<int, int>> FidSearchHalfWindow() { return std::nullopt; }
    // Locates one fiducial in the display window (pixels) by template
    // correlation; the first two outputs are the found x and y in hundredths
    // of a pixel.
    virtual std::optional<int> Do1Fid(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/,
                                      int /*outputs*/[4], int /*a*/, int /*b*/, int /*c*/)
    {
        return std::nullopt;
    }
    // Stores the board's own bad-panel flags (entry = block number, bit 0 bad)
    // and the number of checked panels; false when nothing was stored.
    virtual bool SetBoardBadPanels(const std::vector<int>& /*flags*/, int /*checked*/)
    {
        return false;
    }
    // Formats the board's bad-panel text ("X" bad, "-" good) into the buffer;
    // the formatter's own result (-1: empty text).
    virtual std::optional<int> FormatBadPanelText(char* /*buffer*/, int /*size*/)
    {
        return std::nullopt;
    }
    // The placement pipeline's calls into the run. Until the run answers,
    // each is logged once as not available and does nothing.
    // Whether the name is in the board's skip list.
    virtual std::optional<bool> FindSkipEntry(const std::string& name);
    // The component after the current one.
    virtual std::optional<std::string> GetNextComponentName();
    // Reads the board's skip list again.
    virtual std::optional<int> ReloadSkipFile();
    // The current component's name.
    virtual std::optional<std::string> CurrentComponentName();
    // Moves to the named component, inspecting it when asked.
    virtual std::optional<int> GotoDevice(const std::string& name, int inspect);
    // Hands a piece's place and size to the view model's row of that name.
    virtual std::optional<int> ReshiftRow(const std::string& name, int x, int y, int dx, int dy);
    // Builds the free-floating polarity boxes of a split component.
    virtual std::optional<int> SetupFreeFloatingPolarity(const std::string& name);
    // The fiducial file's calls into the run (template, offsets, gains,
    // threshold, view limit, fiducial moves). Each is logged once as not
    // available and does nothing until the run answers it.
    // The twelve template values in pixels: TX TY PX PY SX SY BCOL MCOL FCOL
    // ZCMODE INNER Rect.
    virtual std::optional<int> SetEllipseParms(const std::array<int, 12>& values);
    virtual std::optional<int> SetBoardViewOfs(int x, int y);
    virtual std::optional<int> SetMaximumViews(int views);
    virtual std::optional<int> SetFidCorrVal(int value);
    virtual std::optional<int> FidCorrVal();
    // The gain lines the fiducial file carries ("c" and "g" lines, each with
    // its line end), their reading and the reload from the gains file.
    virtual std::optional<std::string> InspectionGainLines();
    virtual std::optional<int> ParseGainLine(const std::string& line);
    virtual std::optional<int> ReloadInspectionGains();
    // Builds the correlation template of the current parameters.
    virtual std::optional<int> PrepareFiducialCorrelation();
    virtual std::optional<int> GotoFid(int fiducial);
    virtual std::optional<int> SaveFiducialImage(int fiducial, int score);
    virtual std::optional<int> GotoView(int view);
    // Hands the loaded board program to the inspection unit.
    virtual std::optional<int> LoadDefaultBoard();
    // The board load's steps in the board scan: the views counted again
    // (their known bad panels cleared), the fiducial positions kept for the
    // panels, the type offsets loaded and extended, the omit list emptied,
    // panel 1's fiducial offsets.
    // Each is logged once as not available and does nothing until the run
    // answers it.
    virtual std::optional<int> RefreshViewCount();
    virtual std::optional<int> SaveFiducialPositions();
    virtual std::optional<int> LoadTypeOffsets();
    virtual std::optional<int> ClearOmitList();
    // Panel `panel`'s fiducial offsets (-1 the whole board's) selected and
    // the table moved to its fiducial n.
    virtual std::optional<int> GotoFiducialOfPanel(int n, int panel);
    // The component tools of the type list. Each is logged once as not
    // available and does nothing until the run answers it.
    // Tries the type on the current component (show: classify the result;
    // retryErrors: the box inspection's retry setting).
    virtual std::optional<int> TestNewPartType(const std::string& type, int show, int retryErrors);
    // Moves to the first component whose name or type matches the text
    // (kind 0 upper-cases it, others lower-case it); -1 when there is none.
    virtual std::optional<int> GotoDeviceOrType(const std::string& text, int kind, int useGotoView);
    // Inspects the named (current) component now.
    virtual std::optional<int> InspectComponentNow(const std::string& component);
    // Sets the run's inspection mode (3: 3-D only); the mode it replaced.
    virtual std::optional<int> SetInspectionMode(int mode);
    // Waits, through the host library when the host link is installed.
    virtual void SleepSeconds(int seconds);

    // The component type editor's calls into the run. Each is logged once
    // as not available and does nothing until the run answers it.
    virtual std::optional<TypeEditorFacts> EditorFacts();
    // Inspects the current component with the edited values, showing it.
    virtual std::optional<int> InspectCurrentComponent();
    // With images from files: the current component's saved image shown.
    virtual std::optional<int> ShowSavedComponentImage();
    virtual std::optional<int> ClearErrorBoxes();
    // Clears the last box drawn and redraws the display.
    virtual std::optional<int> RedrawDisplay();
    virtual std::optional<int> GotoPreviousOfType(const std::string& type);
    virtual std::optional<int> NextAlternativeType();
    virtual std::optional<int> NextPartialRow();
    virtual std::optional<int> InspectLargeComponent(int moveFlag);
    // The free-floating polarity preparation of the current component:
    // 1 when it has a polarity box (its boxes built again), 0 when not.
    virtual std::optional<int> PrepareFfpBoxes(const std::string& component);
    virtual std::optional<int> WriteSkipFile();
    virtual std::optional<int> MarkAlternativesWithOffsets();
    virtual std::optional<ComponentZoomPlan> ZoomPlanForComponent();
    // Zooms the display by steps toward the point (negative: out).
    virtual std::optional<int> ZoomDisplay(int steps, int x, int y);
    // Saves the current component's image.
    virtual std::optional<int> SaveComponentImage();
    // The colour screen's commands the run carries out (the colour list,
    // the good and bad image sets, the colour training mode): the
    // command's result.
    virtual std::optional<int> ColourScreenCommand(int code, const std::string& type);
};

InspectionRunLink& inspection_run_link();
LinkInstallation<InspectionRunLink> install_inspection_run_link(InspectionRunLink& link);
