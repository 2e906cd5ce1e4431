/*
 * Sends manual scaling steps to the engine, built from a direction and a size. Choosing one of the
 * four options stores a direction in two program-wide variables, and pressing a size button
 * multiplies that direction by the button's step and sends the result at once. The options send
 * nothing themselves, so a direction has to be chosen before a size button has any amount to send.
 */
#include "gui/preferences/scales/frmPrefScales.h"

#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

// One of the pair is -1 or 1 and the other 0 once a direction is chosen; both are 0 before that.
// They live outside the page, so the direction outlasts it.
int scaleDirectionX = 0;
int scaleDirectionY = 0;

namespace
{

// This page sits right under the title panel.
constexpr QPoint kOffsetTwips{75, 0};

// The four options share one left edge and size and differ in their top, spaced 540 apart.
OptionButton* Option(QWidget* parent, const char* name, int top)
{
    return PlaceNamed(new OptionButton(name, parent), name, 240, top, 2295, 375);
}

} // namespace

frmPrefScales::frmPrefScales(PreferencePageHost& host)
    : PreferencePage("frmPrefScales", host, kOffsetTwips),
      pnlScales(new Panel3D("pnlScales", this)),
      frmScale(PlaceNamed(new QGroupBox(pnlScales), "frmScale", 240, 240, 2415, 2535)),
      cmdScaleSmall(DialogButton(frmScale, "cmdScaleSmall", 240, 360, 1935, 495)),
      cmdScaleMedium(DialogButton(frmScale, "cmdScaleMedium", 240, 1080, 1935, 495)),
      cmdScaleLarge(DialogButton(frmScale, "cmdScaleLarge", 240, 1800, 1935, 495)),
      Frame6(PlaceNamed(new QGroupBox(pnlScales), "Frame6", 2880, 240, 2775, 2535)),
      optVerticalExpand(Option(Frame6, "optVerticalExpand", 360)),
      optHorizontalExpand(Option(Frame6, "optHorizontalExpand", 900)),
      optVerticalContract(Option(Frame6, "optVerticalContract", 1440)),
      optHorizontalContract(Option(Frame6, "optHorizontalContract", 1980))
{
    gui::PlaceTwips(*pnlScales, 0, 0, 5775, kHeightTwips);
    // The lambda keeps the procedure pointer beyond the constructor, so callers must pass a string
    // literal or other text that lives as long as the page.
    const auto step = [this](QPushButton* button, const char* procedure, int amount)
    {
        connect(button, &QPushButton::clicked, this,
                [this, procedure, amount]
                { Guarded(procedure, [this, procedure, amount] { Step(procedure, amount); }); });
    };
    step(cmdScaleSmall, "cmdScaleSmall_Click", kSmallStep);
    step(cmdScaleMedium, "cmdScaleMedium_Click", kMediumStep);
    step(cmdScaleLarge, "cmdScaleLarge_Click", kLargeStep);
    const auto direction = [this](OptionButton* option, const char* procedure, int x, int y)
    {
        option->OnValueSet(
            [this, option, procedure, x, y] {
                Guarded(procedure,
                        [this, option, procedure, x, y] { Direction(procedure, *option, x, y); });
            });
    };
    // Expanding is negative and contracting positive, with horizontal in x and vertical in y.
    direction(optVerticalExpand, "optVerticalExpand_Click", 0, -1);
    direction(optHorizontalExpand, "optHorizontalExpand_Click", -1, 0);
    direction(optVerticalContract, "optVerticalContract_Click", 0, 1);
    direction(optHorizontalContract, "optHorizontalContract_Click", 1, 0);
}

// Looks at the window's direct children only and returns the first page of this type that is
// loaded, or null. A page nested deeper would not be found.
frmPrefScales* frmPrefScales::LoadedIn(QWidget& window)
{
    // The pages carry no meta-object of their own: found by their type.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* page = dynamic_cast<frmPrefScales*>(child); page && page->IsLoaded())
            return page;
    return nullptr;
}

void frmPrefScales::Page_Load()
{
    TraceScope trace("frmPrefScales::Form_Load", Procedure::Sub);
    TextStep(127, CaptionOf(frmScale));
    // Each control is paired with its caption number and then its tooltip number.
    const std::pair<QWidget*, std::pair<int, int>> texts[] = {
        {cmdScaleSmall, {382, 383}},          {cmdScaleMedium, {384, 385}},
        {cmdScaleLarge, {386, 387}},          {optVerticalExpand, {388, 1123}},
        {optHorizontalExpand, {389, 1124}},   {optVerticalContract, {390, 1125}},
        {optHorizontalContract, {391, 1126}},
    };
    for (const auto& [control, ids] : texts)
    {
        TextStep(ids.first, CaptionOf(control));
        TextStep(ids.second, ToolTipOf(control));
    }
    TextStep(379, CaptionOf(Frame6));
}

// With horizontal expand chosen, the direction is (-1, 0), so a step of 5 would send (-5, 0).
// Before a choice both products are 0.
void frmPrefScales::Step(const char* procedure, int step)
{
    // Declared before the trace so that it is destroyed after it; the trace is given a pointer
    // into this text.
    const QByteArray name = QByteArray("frmPrefScales::") + procedure;
    TraceScope trace(name.constData(), Procedure::Sub);
    PreferencesClient().ManualScale(scaleDirectionX * step, scaleDirectionY * step);
}

void frmPrefScales::Direction(const char* procedure, OptionButton& option, int x, int y)
{
    const QByteArray name = QByteArray("frmPrefScales::") + procedure;
    TraceScope trace(name.constData(), Procedure::Sub, "Entering with parameters (%)",
                     option.Value());
    // An option that is being cleared must not store its direction, or it could overwrite that of
    // the option just chosen.
    if (!option.Value())
        return;
    scaleDirectionX = x;
    scaleDirectionY = y;
}

} // namespace gui
