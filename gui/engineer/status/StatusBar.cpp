// The status bar of frmEngineer (engine version, reference-plane vendor, the
// Z and reference-plane indicators), its docked progress bar and the board
// option of device-type assignment.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/IndicatorPictures.h"
#include "gui/startup/client/StartupClient.h"

namespace gui
{

namespace
{

enum StatusPanel
{
    kProgressPanel = 1,
    kVendorPanel = 4,
    kVersionPanel = 5,
    kZAxisPanel = 6,
    kRefPlanePanel = 7,
};

const QString kNoMoreVendors = QStringLiteral("NO MORE VENDORS");

// Accepts any letter case, so "true" and "True" both count, but the whole value must match: "1" or
// " TRUE" does not.
bool IsTrue(const QString& value)
{
    return value.toUpper() == QLatin1String("TRUE");
}

} // namespace

void frmEngineer::UpdateStatusBar()
{
    // Tags and values are parallel lists: values[i] belongs to tags[i], so the loop relies on both
    // having the same length.
    const EngineerClient::ProXMLValues options = EngineerClient().ProXML();
    bool zAxis = false;
    bool refPlane = false;
    for (qsizetype i = 0; i < options.values.size(); ++i)
    {
        // The flags are only ever raised: with several "Active" entries, one true value is enough,
        // and a later false does not lower it again.
        if (options.tags[i] == QLatin1String("Active") && IsTrue(options.values[i]))
            zAxis = true;
        if (options.tags[i] == QLatin1String("RefPlaneEnabled") && IsTrue(options.values[i]))
            refPlane = true;
    }
    const StartupClient startup;
    const QString version = startup.Version();
    StatusBar1->SetText(kVersionPanel, version);
    StatusBar1->SetToolTip(kVersionPanel, version);
    if (refPlane)
    {
        StatusBar1->SetPicture(kRefPlanePanel, *IndicatorPicture(kRefPlaneOnBitmapId));
        const QString vendor = startup.RefPlaneVendorName(startup.RefPlaneVendor());
        // This answer stands for no vendor name, so the panel keeps the text it had.
        if (vendor != kNoMoreVendors)
            StatusBar1->SetText(kVendorPanel, vendor);
    }
    else
    {
        // Both panels are cleared here so that nothing from an earlier update with the reference
        // plane on stays visible.
        StatusBar1->SetPicture(kRefPlanePanel, QPixmap());
        StatusBar1->SetText(kVendorPanel, QString());
    }
    StatusBar1->SetPicture(kZAxisPanel, zAxis ? *IndicatorPicture(kZAxisOnBitmapId) : QPixmap());
}

void frmEngineer::DockProgressBar(bool dock)
{
    if (!dock)
    {
        // Undocked, the bar becomes a hidden child of the window again and no longer belongs to
        // the status bar.
        theProgressBar->setParent(this);
        theProgressBar->hide();
        return;
    }
    // The parent comes first because PanelRect is applied in the status bar's coordinates, and
    // show() must follow because setParent hides a widget.
    theProgressBar->setParent(StatusBar1);
    theProgressBar->setGeometry(StatusBar1->PanelRect(kProgressPanel));
    theProgressBar->show();
    theProgressBar->setValue(0);
}

void frmEngineer::FindAutoAssignOption()
{
    const EngineerClient::ProXMLValues options = EngineerClient().ProXML();
    // The option is on unless an entry turns it off. Unlike in UpdateStatusBar the last recognised
    // value wins: TRUE then FALSE gives false, while any other text changes nothing.
    autoAssignToPartNumAlg = true;
    for (qsizetype i = 0; i < options.values.size(); ++i)
    {
        if (options.tags[i] != QLatin1String("AutoAssignToPartNumAlg"))
            continue;
        const QString value = options.values[i].toUpper();
        if (value == QLatin1String("TRUE"))
            autoAssignToPartNumAlg = true;
        else if (value == QLatin1String("FALSE"))
            autoAssignToPartNumAlg = false;
    }
}

} // namespace gui
