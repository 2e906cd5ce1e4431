// The component data panel of frmEngineer: one deposit's names, measured
// values and the thresholds of its device type, with the failed checks in
// the error colours.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

// The type a saved image is inspected with.
const QString kSavedImageType = QStringLiteral("pa_0000x0000f000");

// A threshold property of the engine and the panel it fills. The engine
// names its properties in English whatever the interface language, so the
// names are matched as the engine writes them (the interface's own texts
// would find nothing under another language).
struct Threshold
{
    // Compared with the engine's property name as a whole and with case, unit included, so a
    // changed space or bracket here leaves the panel empty.
    const char* property;
    const char* panel;
};
constexpr std::array<Threshold, 10> kThresholds = {{
    {"Lower Height (um)", "HeightMinThres"},
    {"Upper Height (um)", "HeightMaxThres"},
    {"Upper Volume (%)", "VolumeMaxThres"},
    {"Lower Volume (%)", "VolumeMinThres"},
    {"Upper Area (%)", "AreaMaxThres"},
    {"Lower Area (%)", "AreaMinThres"},
    {"Upper X Offset (um)", "XMaxThres"},
    {"Lower X Offset (um)", "XMinThres"},
    {"Upper Y Offset (um)", "YMaxThres"},
    {"Lower Y Offset (um)", "YMinThres"},
}};

// A failed check and the panels it colours (measured, threshold).
struct FailedCheck
{
    const char* name;
    const char* measured;
    const char* threshold;
    // An index into errorColours, not a colour value; the colour itself is read when the failure
    // is shown.
    int colour;
};
// A "<" row marks the lower threshold and a ">" row the upper one, and both mark the same measured
// value. For example, "<XOFFSET" colours XMeasuredValue and XMinThres and leaves XMaxThres as it
// was.
constexpr std::array<FailedCheck, 10> kFailedChecks = {{
    {"<HEIGHT", "HeightMeasuredValue", "HeightMinThres", kHeightColour},
    {">HEIGHT", "HeightMeasuredValue", "HeightMaxThres", kHeightColour},
    {"<AREA", "AreaMeasuredValue", "AreaMinThres", kAreaColour},
    {">AREA", "AreaMeasuredValue", "AreaMaxThres", kAreaColour},
    {"<VOLUME", "VolumeMeasuredValue", "VolumeMinThres", kVolumeColour},
    {">VOLUME", "VolumeMeasuredValue", "VolumeMaxThres", kVolumeColour},
    {"<XOFFSET", "XMeasuredValue", "XMinThres", kXColour},
    {">XOFFSET", "XMeasuredValue", "XMaxThres", kXColour},
    {"<YOFFSET", "YMeasuredValue", "YMinThres", kYColour},
    {">YOFFSET", "YMeasuredValue", "YMaxThres", kYColour},
}};

// QVariant would turn a boolean into lower-case "true" or "false", so booleans are written out
// here; other types keep Qt's own text.
QString ValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace

// Resets the background as well as the text, because filling the panel colours failed checks and
// does not restore the passed ones. Without this, the last deposit's error colours would stay on
// the next one.
void frmEngineer::ClearPlacementData()
{
    for (const char* name : kValuePanelNames)
    {
        Panel3D& panel = ValuePanel(name);
        panel.SetCaption(QString());
        panel.SetBackColour(kButtonFace);
    }
}

// Passes a null type, which makes DisplayData keep the device type that the engine reports.
void frmEngineer::DisplayCurrentData(bool wantCompleteBoard, QString& name)
{
    TraceScope trace("frmEngineer::DisplayCurrentData", Procedure::Sub,
                     "Entering with parameters (%, %)", wantCompleteBoard, name);
    DisplayData(wantCompleteBoard, name, QString());
}

void frmEngineer::DisplaySavedData(bool wantCompleteBoard, QString& name)
{
    TraceScope trace("frmEngineer::DisplaySavedData", Procedure::Sub,
                     "Entering with parameters (%, %)", wantCompleteBoard, name);
    DisplayData(wantCompleteBoard, name, kSavedImageType);
}

void frmEngineer::DisplaySelectedComponentInfo()
{
    TraceScope trace("frmEngineer::DisplaySelectedComponentInfo", Procedure::Sub, "Entering");
    try
    {
        // A local copy is needed because DisplayData writes the engine's name for the deposit back
        // through the reference.
        QString name = StartupClient().CurrentLocationData().name;
        ClearPlacementData();
        DisplayCurrentData(true, name);
    }
    catch (const RuntimeError& error)
    {
        // The panel was cleared before the data was asked for, so after a failure it does not go
        // on showing the previous deposit.
        ShowHandlerError(error, QStringLiteral("DisplayCurrentData"));
    }
}

// Clears the panel, asks the engine for the results, fills in thresholds and measured values, and
// last colours the failed checks. The name goes in as the request and comes out as the name the
// engine answered with.
void frmEngineer::DisplayData(bool wantCompleteBoard, QString& name, const QString& forcedType)
{
    ClearPlacementData();
    EngineerClient::ComponentResults results = EngineerClient().Results(name, wantCompleteBoard);
    name = results.name;
    // Tests for null rather than empty: a default-constructed QString means "no forced type", and
    // a type given by the caller replaces the engine's.
    if (!forcedType.isNull())
        results.deviceType = forcedType;
    if (results.error.isEmpty())
        results.error = QStringLiteral("-");
    // Without a shape there is nothing to show, so the panels stay cleared. The caller's name has
    // already been updated by then.
    if (results.shape.isEmpty())
        return;
    // An empty type or "-" names no device type, so the engine is not asked for its thresholds and
    // those panels stay blank.
    if (!results.deviceType.isEmpty() && results.deviceType != QLatin1String("-"))
        ShowThresholds(results.deviceType);
    // The checks come in one text, separated by dots. For example, "<HEIGHT. >area" gives
    // "<HEIGHT" and " >area"; the loop below drops the leading space and raises the case, so the
    // second matches ">AREA". The placeholder "-" matches no check and colours nothing.
    const QStringList failed = results.error.split(u'.');
    ValuePanel("AreaMeasuredValue").SetCaption(QString::number(results.area));
    ValuePanel("VolumeMeasuredValue").SetCaption(QString::number(results.volume));
    ValuePanel("HeightMeasuredValue").SetCaption(QString::number(results.height));
    ValuePanel("XMeasuredValue").SetCaption(QString::number(results.xOffset));
    ValuePanel("YMeasuredValue").SetCaption(QString::number(results.yOffset));
    ValuePanel("DepositName").SetCaption(name);
    ValuePanel("DepositShape").SetCaption(results.shape);
    ValuePanel("DepositType").SetCaption(results.deviceType);
    for (const QString& entry : failed)
    {
        QString check = entry;
        while (check.startsWith(u' '))
            check.remove(0, 1);
        check = check.toUpper();
        // Bridging has no threshold panel and no measured number, so it is not in kFailedChecks;
        // its one panel gets a word and a colour instead.
        if (check == QLatin1String("BRIDGING"))
        {
            Panel3D& bridging = ValuePanel("BridgingMeasuredValue");
            bridging.SetBackColour(errorColours[kBridgeColour]);
            bridging.SetCaption(QStringLiteral("Error"));
            continue;
        }
        for (const FailedCheck& known : kFailedChecks)
        {
            if (check != QLatin1String(known.name))
                continue;
            const std::uint32_t colour = errorColours[static_cast<std::size_t>(known.colour)];
            ValuePanel(known.threshold).SetBackColour(colour);
            ValuePanel(known.measured).SetBackColour(colour);
        }
    }
    // Done last, after the panels are filled. An editor that is loaded but hidden does not get the
    // focus.
    Form* editor = FormRegistry::Find(QStringLiteral("frmDeviceEditor"));
    if (editor && editor->isVisible())
        editor->setFocus();
}

// Fetches names and values as two parallel lists and joins them by position. Properties of other
// categories are skipped but still counted: if the first threshold is the third property, its
// value is values[2].
void frmEngineer::ShowThresholds(const QString& deviceType)
{
    const EngineerClient client;
    const std::vector<EngineerClient::Property> properties = client.AlgorithmProperties(deviceType);
    const std::vector<QVariant> values = client.AlgorithmValues(deviceType);
    // The position counts every property, so values[i] belongs to the i-th.
    for (std::size_t i = 0; i < properties.size(); ++i)
    {
        if (properties[i].category != kyvThresholds)
            continue;
        for (const Threshold& threshold : kThresholds)
        {
            if (properties[i].name != QLatin1String(threshold.property))
                continue;
            // A values list shorter than the properties leaves the panel empty.
            if (i < values.size())
                ValuePanel(threshold.panel).SetCaption(ValueText(values[i]));
            // One property fills at most one panel, so the search ends at its row. A threshold
            // that has no row is passed over.
            break;
        }
    }
}

} // namespace gui
