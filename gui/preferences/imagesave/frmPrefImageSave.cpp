/*
 * Builds the image-save page in code, fills its tree and folder list on load, and turns the
 * controls into a single SaveImageTree call on Apply. The constructor sets the starting values
 * before it connects the handlers, so those values run none of them. The flag imageSaveTreeBuilt
 * guards the fill: the first load sets it and the unload clears it. The getters read the controls
 * afresh at each Apply, so the page keeps no second copy of the choices that could go stale.
 */
#include "gui/preferences/imagesave/frmPrefImageSave.h"

#include "gui/deviceeditor/devicetypes/DeviceMod.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitPointer.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"

namespace gui
{

// Kept outside the unnamed namespace because the header declares it extern, so that code other
// than this page can clear it.
bool imageSaveTreeBuilt = false;

namespace
{

// Stands for no restriction: sent for the device types while "All" is ticked and for the
// designator when its box is empty.
const QString kAny = QStringLiteral("*");

// A text longer than the engine's field would be cut or refused there.
bool FitsEngineField(const QString& text, const char* what)
{
    // size() counts UTF-16 units: a text of 19 passes, one of 20 is refused and Apply stops.
    if (text.size() <= frmPrefImageSave::kEngineFieldChars)
        return true;
    Dialogs().StandardBox({QStringLiteral("The %1 \"%2\" is longer than %3 characters; nothing "
                                          "was sent.")
                               .arg(QLatin1String(what), text)
                               .arg(frmPrefImageSave::kEngineFieldChars),
                           box::kOkOnly | box::kExclamation, QString(), QString(), 0});
    return false;
}

} // namespace

// Members are initialised in the order the class declares them, so each group box must be declared
// before the controls that take it as parent. Qt's parent chain owns the widgets; the raw pointers
// are not deleted here.
frmPrefImageSave::frmPrefImageSave(PreferencePageHost& host)
    : PreferencePage("frmPrefImageSave", host), pnlImageSave(new Panel3D("pnlImageSave_1", this)),
      frameSaveDevTypeImages(
          PlaceNamed(new QGroupBox(pnlImageSave), "frameSaveDevTypeImages", 120, 60, 2895, 3375)),
      treeAlgorithmTypes(PlaceNamed(new TreeControl("treeAlgorithmTypes", frameSaveDevTypeImages),
                                    "treeAlgorithmTypes", 120, 300, 2655, 2595)),
      chkSelectAllDeviceTypes(
          PlaceNamed(new CheckBox("chkSelectAllDeviceTypes", frameSaveDevTypeImages),
                     "chkSelectAllDeviceTypes", 120, 2985, 2655, 285)),
      frameSaveCompImages(
          PlaceNamed(new QGroupBox(pnlImageSave), "frameSaveCompImages", 3120, 60, 2655, 675)),
      txtRefDesName(PlaceNamed(new TextBox("txtRefDesName", frameSaveCompImages), "txtRefDesName",
                               120, 300, 2415, 285)),
      frameImageDirectories(
          PlaceNamed(new QGroupBox(pnlImageSave), "frameImageDirectories", 3120, 795, 2655, 675)),
      comboImageDir(PlaceNamed(new ComboBox("comboImageDir", frameImageDirectories),
                               "comboImageDir", 120, 300, 2415, 315)),
      frmNumInspectsSave(
          PlaceNamed(new QGroupBox(pnlImageSave), "frmNumInspectsSave", 3120, 1530, 2655, 1095)),
      numboxNoBoardsToSave(PlaceNamed(new NumericBox("numboxNoBoardsToSave", frmNumInspectsSave),
                                      "numboxNoBoardsToSave", 120, 300, 1215, 285)),
      chkClearOldImages(PlaceNamed(new CheckBox("chkClearOldImages", frmNumInspectsSave),
                                   "chkClearOldImages", 120, 690, 2490, 285)),
      cmdSaveImagesApply(
          PlaceNamed(new QPushButton(pnlImageSave), "cmdSaveImagesApply", 4560, 2820, 1215, 375))
{
    // The right edge comes from the right-hand groups: 3120 + 2655 = 5775 twips, plus a margin of
    // 120 gives 5895.
    gui::PlaceTwips(*pnlImageSave, 0, 0, 5895, 3525);
    treeAlgorithmTypes->Nodes().SetCheckboxes(true);
    // "All" is ticked at design, so the tree starts as its click leaves it.
    chkSelectAllDeviceTypes->SetValue(CheckBox::Checked);
    // Done by hand, because the handler that normally follows the tick is connected only further
    // down.
    treeAlgorithmTypes->setEnabled(false);
    txtRefDesName->SetText(kAny);
    // At least one inspection; the upper value is not enforced.
    numboxNoBoardsToSave->SetMinimum(1);
    numboxNoBoardsToSave->SetMinimumEnabled(true);
    numboxNoBoardsToSave->SetMaximum(1000);
    numboxNoBoardsToSave->SetMaximumEnabled(false);
    numboxNoBoardsToSave->SetValue(1);
    // A list without free text: an entry is always chosen once it is filled.
    comboImageDir->setEditable(false);
    chkSelectAllDeviceTypes->OnValueSet(
        [this]
        { Guarded("chkSelectAllDeviceTypes_Click", [this] { chkSelectAllDeviceTypes_Click(); }); });
    comboImageDir->OnValueSet(
        [this] { Guarded("comboImageDir_Click", [this] { comboImageDir_Click(); }); });
    connect(cmdSaveImagesApply, &QPushButton::clicked, this,
            [this]
            { Guarded("cmdSaveImagesApply_Click", [this] { cmdSaveImagesApply_Click(); }); });
}

void frmPrefImageSave::Page_Load()
{
    TraceScope trace("frmPrefImageSave::Form_Load", Procedure::Sub);
    SetCaptions();
    InitialiseImageSaveTab();
}

void frmPrefImageSave::SetCaptions()
{
    TextStep(1084, CaptionOf(frameSaveDevTypeImages));
    TextStep(1085, CaptionOf(chkSelectAllDeviceTypes));
    TextStep(1086, ToolTipOf(chkSelectAllDeviceTypes));
    TextStep(1087, CaptionOf(frameSaveCompImages));
    TextStep(1088, ToolTipOf(txtRefDesName));
    TextStep(1089, CaptionOf(frameImageDirectories));
    TextStep(1090, ToolTipOf(comboImageDir));
    TextStep(1091, CaptionOf(frmNumInspectsSave));
    TextStep(1092, ToolTipOf(numboxNoBoardsToSave));
    TextStep(1093, CaptionOf(chkClearOldImages));
    TextStep(1094, CaptionOf(cmdSaveImagesApply));
    TextStep(1095, ToolTipOf(cmdSaveImagesApply));
}

// Fills the tree and list once between two unloads. The XY table is enabled on every call, also
// when the fill is skipped or raises a RuntimeError.
void frmPrefImageSave::InitialiseImageSaveTab()
{
    TraceScope trace("frmPrefImageSave::InitialiseImageSaveTab", Procedure::Sub);
    try
    {
        if (!imageSaveTreeBuilt)
        {
            imageSaveTreeBuilt = true;
            int image = 0;
            int selectedImage = 0;
            DeviceMod::ShowAlgorithmFolders(treeAlgorithmTypes->Nodes(), false, QString(), image,
                                            selectedImage);
            // Emptied first so that a refill after an unload cannot add the entries twice.
            comboImageDir->clear();
            // The order must match the Directory values, since GetSaveType sends the list index
            // itself: text 741 at index 1 is kGood.
            for (const int text : {1133, 741, 1134})
                comboImageDir->AddItem(TextOrEmpty(text));
            comboImageDir->SetListIndex(kNone);
        }
        SetupClient().EnableXYTable(true);
    }
    catch (const RuntimeError& error)
    {
        // An error in the fill skips the same call in the try block, so it is made here, before
        // the message is shown.
        SetupClient().EnableXYTable(true);
        Dialogs().StandardBox(
            {TextOrEmpty(1135) + error.Description(), box::kOkOnly, QString(), QString(), 0});
    }
}

// Disabling the tree keeps its ticks; GetAlgFirstChars ignores them while "All" is ticked, and
// they count again once it is unticked.
void frmPrefImageSave::chkSelectAllDeviceTypes_Click()
{
    treeAlgorithmTypes->setEnabled(chkSelectAllDeviceTypes->Value() != CheckBox::Checked);
}

// "None" saves into the plain image folder: no count to keep, nothing to clear.
void frmPrefImageSave::comboImageDir_Click()
{
    const bool intoTree = comboImageDir->ListIndex() == kGood || comboImageDir->ListIndex() == kBad;
    // Unticked before it is disabled, because Apply reads the tick even from a disabled box.
    if (!intoTree)
        chkClearOldImages->SetValue(CheckBox::Unchecked);
    numboxNoBoardsToSave->setEnabled(intoTree);
    chkClearOldImages->setEnabled(intoTree);
}

// Indexes 0 to 2 pass unchanged; anything else, such as -1 for no selection, becomes 0, the same
// as kNone.
int frmPrefImageSave::GetSaveType() const
{
    const int index = comboImageDir->ListIndex();
    return index >= kNone && index <= kBad ? index : 0;
}

// Joins the keys of the ticked nodes without a separator, in node order: ticked keys "C" and "R"
// give "CR". The joined length is what the 19-character check measures.
QString frmPrefImageSave::GetAlgFirstChars() const
{
    if (chkSelectAllDeviceTypes->Value() == CheckBox::Checked)
        return kAny;
    QString keys;
    const TreeModel& nodes = treeAlgorithmTypes->Nodes();
    // Tree nodes are counted from 1, so Count() itself is a valid index.
    for (int index = 1; index <= nodes.Count(); ++index)
        if (nodes.Item(index).Checked())
            keys += nodes.Item(index).Key();
    return keys;
}

// Only an empty box becomes "*"; a text of blanks is passed on as typed.
QString frmPrefImageSave::GetRefDesChars() const
{
    const QString text = txtRefDesName->Text();
    return text.isEmpty() ? kAny : text;
}

void frmPrefImageSave::cmdSaveImagesApply_Click()
{
    TraceScope trace("frmPrefImageSave::cmdSaveImagesApply_Click", Procedure::Sub);
    const WaitPointer wait(*this);
    const QString types = GetAlgFirstChars();
    const QString designators = GetRefDesChars();
    // The second check is not reached when the first fails, so two overlong texts give one
    // message.
    if (!FitsEngineField(types, "device type text") ||
        !FitsEngineField(designators, "reference designator"))
        return;
    PreferencesClient().SaveImageTree(GetSaveType(), types, designators,
                                      chkClearOldImages->Value() == CheckBox::Checked ? 1 : 0,
                                      static_cast<int>(numboxNoBoardsToSave->Value()));
}

void frmPrefImageSave::Page_Unload()
{
    imageSaveTreeBuilt = false;
}

} // namespace gui
