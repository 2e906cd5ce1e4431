/*
 * Draws the inspection plan of the board's panels into a ResultOverlay. The unit's drawing methods
 * wrap its plan cache and generator as an OverlayPlanSource and pass it to the free functions,
 * whose common core is GenerateOverlay. For each panel it makes the panel current, takes the
 * cached plan or generates one, and draws it. DrawPlanOverlay and DrawImageOverlay fill the unit's
 * overlay_ slot for one call, while the unit's GenerateOverlay needs that slot to be filled
 * already.
 */
#include "engine/inspection/unit/UnitOverlays.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <charconv>
#include <map>
#include <vector>

namespace
{

constexpr const char* kStem = "UnitOverlays";
constexpr int kCrossColour = 7;
// The centred picture keeps this margin inside the display's lower left
// quarter.
constexpr int kMargin = 10;

// The current panel, restored when the drawing ends: a numbered one through
// MakePanelCurrent, any other name as it was.
class CurrentPanelRestorer
{
public:
    // The name is copied, because the drawing overwrites the board's own string.
    explicit CurrentPanelRestorer(BoardInfo& board)
        : m_board(board), m_name(board.CurrentPanelName), m_number(PanelNumberOf(m_name))
    {
    }
    ~CurrentPanelRestorer()
    {
        // A numbered name is written back from its number, under the range rule of
        // MakePanelCurrent: "02" returns as "2".
        if (m_number)
            MakePanelCurrent(m_board, *m_number);
        else
            m_board.CurrentPanelName = m_name;
    }
    CurrentPanelRestorer(const CurrentPanelRestorer&) = delete;
    CurrentPanelRestorer& operator=(const CurrentPanelRestorer&) = delete;

private:
    BoardInfo& m_board;
    std::string m_name;
    // Must stay declared after m_name: members are initialised in declaration order, and this one
    // is parsed from m_name.
    std::optional<int> m_number;
};

int PanelsToDraw(const BoardInfo& board)
{
    // A board without numbered panels is drawn as its panel 0 alone, however many panels it lists.
    return board.PanelNumbered ? static_cast<int>(board.Panels.size()) : 1;
}

void DrawOne(ResultOverlay& overlay, const AcquisitionPlan* plan, const OverlayRequest& request,
             bool first)
{
    // The plan drawing uses all of the request's drawing options, the centred picture only its
    // text.
    if (!request.centred)
    {
        overlay.DrawPlan(plan, request.drawA != 0, request.drawB, request.text, request.option,
                         first, request.scale);
        return;
    }
    const CBaseDisplay* display = overlay.GetDisplay();
    const int width = display != nullptr ? display->Width() : 0;
    const int height = display != nullptr ? display->Height() : 0;
    // On a display of 800 by 600 the box values are 10, 310, 390 and 590: half the width and half
    // the height, each drawn in by the margin.
    overlay.DrawLocationInPlan(plan, request.text, kMargin, height / 2 + kMargin,
                               width / 2 - kMargin, height - kMargin, false);
}

void DrawCentreCross(CBaseDisplay& display)
{
    const int w = display.Width() / 2;
    const int h = display.Height();
    display.SetColour(kCrossColour);
    // Each arm is two pixels thick. On a display of 640 by 480 the lines lie at x 320 and 321 and
    // at y 240 and 241.
    display.DrawLine(w, 0, w, h);
    display.DrawLine(w + 1, 0, w + 1, h);
    display.DrawLine(0, h / 2, display.Width(), h / 2);
    display.DrawLine(0, h / 2 + 1, display.Width(), h / 2 + 1);
}

} // namespace

std::optional<int> PanelNumberOf(const std::string& name)
{
    int number = 0;
    const char* end = name.data() + name.size();
    // from_chars accepts no leading space or plus sign and ignores the locale. "12" gives 12 and
    // "-3" gives -3, while "12a", an empty name or a number too large for int gives nothing, since
    // the whole text must be used up.
    const auto [stop, error] = std::from_chars(name.data(), end, number);
    if (name.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

void MakePanelCurrent(BoardInfo& board, int number)
{
    // The panel count itself is still allowed: with 4 panels, 4 stays 4, while 5 and -1 become 0.
    if (number < 0 || number > static_cast<int>(board.Panels.size()))
        number = 0;
    board.CurrentPanelName = std::to_string(number);
}

bool GenerateOverlay(ResultOverlay& overlay, BoardInfo& board, const OverlayPlanSource& plans,
                     const OverlayRequest& request)
{
    // Puts the current panel back on every way out, including the early return when a plan is
    // missing.
    CurrentPanelRestorer restorer(board);
    const int count = PanelsToDraw(board);
    bool first = true;
    for (int i = 0; i < count; ++i)
    {
        // i is the panel's place in the board and picks its plan; the number from its name is what
        // becomes current. The two need not be equal.
        const Panel* panel = board.panel_vector_at(i);
        const std::optional<int> number =
            panel != nullptr ? PanelNumberOf(panel->Name) : std::nullopt;
        if (!number)
        {
            UnitLogInfo(kStem, panel != nullptr ? "Panel \"" + panel->Name +
                                                      "\" is not numbered: its plan is not drawn"
                                                : "The board has no panel " + std::to_string(i) +
                                                      ": nothing drawn for it");
            continue;
        }
        // Done before the plan is fetched and drawn, so that code reading the board's current
        // panel meanwhile finds this one.
        MakePanelCurrent(board, *number);

        // A panel marked out of date bypasses the cache. The plan generated instead is not stored,
        // so the next drawing generates it again.
        const AcquisitionPlan* plan =
            panel->PlanOutOfDate || !plans.cached ? nullptr : plans.cached(i);
        // Owns a generated plan until the end of this pass, which keeps the raw pointer in plan
        // valid through DrawOne.
        std::unique_ptr<AcquisitionPlan> generated;
        if (plan == nullptr && plans.generate)
        {
            generated = plans.generate(i);
            plan = generated.get();
        }
        if (plan == nullptr)
        {
            UnitLogError(kStem, "Error generating InspectionPlan");
            return false;
        }
        // With notFirst set, even panel 0 is drawn as not the first.
        if (i == 1 || request.notFirst)
            first = false;
        DrawOne(overlay, plan, request, first);
    }
    return true;
}

bool DrawPlanOverlay(ResultOverlay& overlay, BoardInfo& board, const OverlayPlanSource& plans,
                     const OverlayRequest& request)
{
    const bool drawn = GenerateOverlay(overlay, board, plans, request);
    // Refreshes after a failure too, so the panels drawn before it are shown.
    overlay.Refresh();
    return drawn;
}

bool DrawImageOverlay(ResultOverlay& overlay, BoardInfo& board, const OverlayPlanSource& plans,
                      int drawA, int drawB, const std::string& text, int option)
{
    // Filled by position: centred and notFirst are true and the scale is 1.0. The second pass
    // changes only centred and scale, so its plan is also drawn as not the first.
    OverlayRequest request{drawA, drawB, text, option, true, true, 1.0};
    bool drawn = GenerateOverlay(overlay, board, plans, request);
    if (drawn)
    {
        request.centred = false;
        request.scale = 0.5;
        drawn = GenerateOverlay(overlay, board, plans, request);
    }
    // The cross does not depend on the plans: it is drawn even when a pass failed, provided the
    // overlay has a display.
    if (CBaseDisplay* display = overlay.GetDisplay())
        DrawCentreCross(*display);
    overlay.Refresh();
    return drawn;
}

// ---- the unit's drawing slots ----------------------------------------------

namespace
{

// The unit's cached plans, and fresh ones from its product generator with
// the panel's inclusion list (variant 0, no filter).
OverlayPlanSource UnitPlans(const std::map<int, std::unique_ptr<AcquisitionPlan>>& cache,
                            QM72InspPlanGenerator* generator, BoardInfo& board,
                            PlanAcquisitionControl* acquisition)
{
    // Both functions hold references and raw pointers to the unit's objects, so the source is
    // meant for the one drawing call and must not be kept beyond it.
    return {[&cache](int panel) -> const AcquisitionPlan*
            {
                // find leaves the cache as it is; a panel without an entry gives null, which sends
                // GenerateOverlay on to the generator.
                const auto found = cache.find(panel);
                return found == cache.end() ? nullptr : found->second.get();
            },
            [generator, &board, acquisition](int panel) -> std::unique_ptr<AcquisitionPlan>
            {
                // Without a generator the answer is null, which GenerateOverlay reports as a
                // failed plan.
                if (generator == nullptr)
                    return nullptr;
                std::vector<Location*> list;
                InspectionUnit::ReadInclusionList(list, board, panel);
                // GeneratePlan returns a raw pointer; wrapping it here makes the caller its owner.
                return std::unique_ptr<AcquisitionPlan>(
                    generator->GeneratePlan(&board, list, acquisition, false, ""));
            }};
}

// The unit's overlay for the time of one drawing call.
class OverlayScope
{
public:
    OverlayScope(std::unique_ptr<ResultOverlay>& slot, std::unique_ptr<ResultOverlay> overlay)
        : m_slot(slot)
    {
        // An overlay already in the slot is destroyed here and not brought back: the slot is empty
        // when the scope ends.
        m_slot = std::move(overlay);
    }
    ~OverlayScope() { m_slot.reset(); }
    OverlayScope(const OverlayScope&) = delete;
    OverlayScope& operator=(const OverlayScope&) = delete;

private:
    std::unique_ptr<ResultOverlay>& m_slot;
};

} // namespace

bool InspectionUnit::GenerateOverlay(int drawA, int drawB, const std::string& text, int option,
                                     bool centred, bool notFirst, double scale)
{
    if (!overlay_ || !board_)
        return false;
    // The leading :: is needed, since the member of the same name would otherwise hide the free
    // function.
    return ::GenerateOverlay(
        *overlay_, *board_,
        UnitPlans(panelPlans_, planGenerator_.get(), *board_, planAcquisition_.get()),
        {drawA, drawB, text, option, centred, notFirst, scale});
}

bool InspectionUnit::DrawPlanOverlay(int drawA, int drawB, const std::string& text, int option,
                                     bool centred, bool notFirst, double scale)
{
    if (!board_)
        return false;
    OverlayScope scope(overlay_, std::make_unique<ResultOverlay>());
    // The offset must be set on the new overlay before anything is drawn, as each call starts with
    // a fresh one.
    overlay_->SetCadOffset(cadOverlayOffsetX_, cadOverlayOffsetY_);
    return ::DrawPlanOverlay(
        *overlay_, *board_,
        UnitPlans(panelPlans_, planGenerator_.get(), *board_, planAcquisition_.get()),
        {drawA, drawB, text, option, centred, notFirst, scale});
}

bool InspectionUnit::DrawImageOverlay(int drawA, int drawB, const std::string& text, int option)
{
    if (!board_)
        return false;
    // This overlay is made on the unit's display_, unlike the one in DrawPlanOverlay, which is
    // made without arguments.
    OverlayScope scope(overlay_, std::make_unique<ResultOverlay>(display_));
    return ::DrawImageOverlay(
        *overlay_, *board_,
        UnitPlans(panelPlans_, planGenerator_.get(), *board_, planAcquisition_.get()), drawA, drawB,
        text, option);
}
