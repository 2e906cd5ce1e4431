// The device editor's parameter list: filled from the engine's description
// and values of the type under four headings, refreshed in place, every
// accepted edit written to the engine at once; the entry checks wired to
// the list's events.

#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/controls/propertylist/PropertyList.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include "Veskor/VeskorTypes.h"

#include <QLineEdit>

namespace gui
{

namespace
{

// The low byte is red: 0x000080 gives red 128, green 0 and blue 0.
constexpr std::uint32_t kChangedColour = 0x000080; // RGB(128, 0, 0) as the window code writes it
constexpr std::uint32_t kPlainColour = 0x000000;
constexpr int kNoDeviceTypeText = 670;
constexpr int kModelessExclamation = 8454192;
constexpr int kComputerIcon = 8;
constexpr int kF2 = 113;
constexpr int kEscape = 27;
constexpr int kBackspace = 8;

// These keys name the heading rows and are also used to look them up, so AddHeadings must have run
// before a parameter row is placed.
const QString kGeneral = QStringLiteral("Key::General");
const QString kThresholds = QStringLiteral("Key::Thresholds");
const QString kPolarities = QStringLiteral("Key::Polarities");
const QString kBridging = QStringLiteral("Key::Bridging");

// The heading of a category; empty for a category of no heading.
QString HeadingOf(int category)
{
    switch (category)
    {
    case kyvGeneral:
        return kGeneral;
    case kyvThresholds:
        return kThresholds;
    case kyvPolarities:
        return kPolarities;
    case kyvBridging:
        return kBridging;
    default:
        return QString();
    }
}

// Builds the key under which a parameter row is stored. Category 2 and the name "Upper Area (%)"
// would give "2 -  Upper Area (%)", with two spaces after the hyphen. The edit checks build the
// same key to find a partner row, so both must use this function.
QString RowKey(int category, const QString& name)
{
    return QString::number(category) + QStringLiteral(" -  ") + name;
}

bool StartsWithComment(const QString& caption)
{
    return caption.toLower().startsWith(QLatin1String("comment"));
}

void ShowBox(const QString& prompt, int style, const QString& keyText = {})
{
    QString key = keyText;
    MessageBox::Create()->MsgBoxEx(prompt, style, QString(), QString(), 0, key, 0, nullptr,
                                   QString());
}

// A failure inside a procedure of the list, named as the window names it.
void ShowProcedureError(const char* procedure, const RuntimeError& error)
{
    ShowBox(QStringLiteral("frmDeviceEditor:") + QString::fromLatin1(procedure) + u'\n' +
                error.Description(),
            kComputerIcon);
}

// The message box the editor keeps for its modeless boxes, so that one key
// shows at most one box.
MessageBox& EditorMessageBox()
{
    // Created at the first call and kept until the program ends, unlike ShowBox, which creates a
    // box for each message.
    static const std::shared_ptr<MessageBox> box = MessageBox::Create();
    return *box;
}

} // namespace

// The negative test comes first because a negative number cast to size_t would become a huge
// index. The limit is the size of AlgorithmProperties; code that indexes another list relies on
// the lists being filled together or tests that list's size as well.
bool frmDeviceEditor::HasParameter(int k) const
{
    return k >= 0 && static_cast<std::size_t>(k) < AlgorithmProperties.size();
}

// Searches positions 1 to Count and returns the first row of that name, headings left out. Null
// means that the list shows no such row, which also happens for a parameter that
// AddItemToPropertyList chose not to show.
PropertyRow* frmDeviceEditor::RowNamed(const QString& name) const
{
    const PropertyListModel& rows = suiPropertyList->Rows();
    for (int position = 1; position <= rows.Count(); ++position)
    {
        PropertyRow* row = rows.At(position);
        if (row && !row->IsHeading() && row->Name() == name)
            return row;
    }
    return nullptr;
}

// Connects the list's events to the handlers below. Click and BeforeEdit run under SkipOnError,
// the others under Guarded with the handler's name. AfterEdit can refuse an edit through cancel,
// and the key handlers can swallow a key by setting its code to 0.
void frmDeviceEditor::WireParameterList()
{
    suiPropertyList->OnClick([this](PropertyRow& row)
                             { SkipOnError([&] { suiPropertyList_Click(row); }); });
    suiPropertyList->OnBeforeEdit([this](PropertyRow& row, bool&)
                                  { SkipOnError([&] { suiPropertyList_BeforeEdit(row); }); });
    suiPropertyList->OnAfterEdit(
        [this](PropertyRow& row, bool& cancel)
        { Guarded("suiPropertyList_AfterEdit", [&] { suiPropertyList_AfterEdit(row, cancel); }); });
    suiPropertyList->OnChange(
        [this](PropertyRow& row)
        { Guarded("suiPropertyList_Change", [&] { suiPropertyList_Change(row); }); });
    suiPropertyList->OnKeyDown(
        [this](int& keyCode, int&)
        { Guarded("suiPropertyList_KeyDown", [&] { suiPropertyList_KeyDown(keyCode); }); });
    suiPropertyList->OnKeyPress(
        [this](int& charCode)
        { Guarded("suiPropertyList_KeyPress", [&] { suiPropertyList_KeyPress(charCode); }); });
}

// Reads the type's parameters. Answers that do not fit are refused with a
// message saying why and leave the editor without parameters.
frmDeviceEditor::ReadResult frmDeviceEditor::ReadParameters(const QString& deviceType,
                                                            bool keepInitialValues)
{
    const AlgorithmTable table = DeviceEditorClient().Parameters(deviceType, deviceType);
    if (!table.error.isEmpty() || table.parameters.empty())
    {
        // The lists are emptied together, so no index passes HasParameter and no value of the
        // former type can be written under the new one.
        AlgorithmProperties.clear();
        AlgorithmValues.clear();
        AlgorithmIndices.clear();
        engineValues_.clear();
        ParameterChanged.clear();
        ChangeRecords.clear();
        // An empty error text means that the type simply has no parameters; the callers word that
        // message themselves. A text from the engine is shown here, so callers must not report
        // Refused a second time.
        if (table.error.isEmpty())
            return ReadResult::NoValues;
        ShowBox(table.error, box::kExclamation);
        return ReadResult::Refused;
    }
    // These lists run in parallel: position k means the same parameter in each, and
    // AlgorithmIndices gives the engine's own index for it. The engineValues_ copy is kept apart
    // because AlgorithmValues later loses the entries of unchanged parameters.
    AlgorithmProperties = table.parameters;
    AlgorithmValues.clear();
    AlgorithmIndices.clear();
    engineValues_.clear();
    for (const AlgorithmParameter& parameter : table.parameters)
    {
        AlgorithmValues.emplace_back(parameter.value);
        AlgorithmIndices.push_back(parameter.index);
        engineValues_.push_back(parameter.value);
    }
    // A fill sets the values to which Reset returns. A refresh keeps the earlier ones; otherwise
    // Reset would only restore the edits just made.
    if (!keepInitialValues)
        InitialValues = AlgorithmValues;
    return ReadResult::Read;
}

// Adds the four headings in the order in which they appear. AddItemToPropertyList finds the end of
// a group by the heading that follows it, so a change of this order must be made there too. A
// refresh opens every heading, a fill only those marked in the table.
void frmDeviceEditor::AddHeadings(bool refreshing)
{
    PropertyListModel& rows = suiPropertyList->Rows();
    const struct
    {
        const QString& key;
        const char* caption;
        bool openedOnFill;
    } headings[] = {
        {kGeneral, "General", true},
        {kPolarities, "Polarities", false},
        {kBridging, "Bridging Box Adjustment", false},
        {kThresholds, refreshing ? "Thresholds" : "Pass/Fail Criteria", true},
    };
    for (const auto& heading : headings)
    {
        PropertyRow& row =
            rows.Add(heading.key, QString::fromLatin1(heading.caption), RowKind::Heading);
        suiPropertyList->SetOpened(row, refreshing || heading.openedOnFill);
    }
}

// Adds a row for each parameter whose category has a heading. The error is caught inside the loop,
// so one parameter that fails gives a message and the rest still get their rows.
void frmDeviceEditor::AddParameterRows()
{
    for (std::size_t k = 0; k < AlgorithmProperties.size(); ++k)
    {
        const QString heading = HeadingOf(AlgorithmProperties[k].category);
        if (heading.isEmpty())
            continue;
        try
        {
            AddItemToPropertyList(static_cast<int>(k), heading);
        }
        catch (const RuntimeError& error)
        {
            ShowProcedureError("AddItemToPropertyList", error);
        }
    }
}

// Builds the list for a newly chosen type: the values become the new initial values, and change
// flags and records start empty. An empty type name leaves the present list untouched.
void frmDeviceEditor::FillPropertiesForAlgorithm(const QString& deviceType)
{
    TraceScope trace("frmDeviceEditor::FillPropertiesForAlgorithm", Procedure::Sub,
                     "Entering with parameters (%)", deviceType);
    if (deviceType.isEmpty())
        return;
    try
    {
        const ReadResult read = ReadParameters(deviceType, false);
        // Cleared before the result is examined, so the rows of the former type disappear also
        // when the new type is refused or has no parameters.
        suiPropertyList->Rows().Clear();
        if (read == ReadResult::Refused)
            return;
        if (read == ReadResult::NoValues)
        {
            // The key identifies this box in the editor's own message box, so choosing such types
            // again does not pile up boxes.
            QString key = QStringLiteral("DevEd_NoDeviceError");
            EditorMessageBox().MsgBoxEx(TextOrEmpty(kNoDeviceTypeText), kModelessExclamation,
                                        QString(), QString(), 0, key, 0, nullptr, QString());
            return;
        }
        AddHeadings(false);
        // Must precede the rows, because AddItemToPropertyList reads ParameterChanged to choose
        // the text colour. With all flags false the rows start in the plain colour.
        ParameterChanged.assign(AlgorithmValues.size(), false);
        ChangeRecords.assign(AlgorithmValues.size(), ChangeRecord{});
        AddParameterRows();
        // Comes after the rows, since the indices are looked up through the rows' names and data.
        editingGlobalType ? SetGlobalSearchAreaRelatedIndices() : SetSearchAreaRelatedIndices();
    }
    catch (const RuntimeError& error)
    {
        ShowProcedureError("FillPropertiesForAlgorithm", error);
    }
}

// Reads the same type again and rebuilds the rows, keeping the initial values, change flags and
// change records, so that edited parameters stay coloured and Reset still works from the first
// values.
void frmDeviceEditor::RefreshPropertiesForAlgorithm(const QString& deviceType)
{
    TraceScope trace("frmDeviceEditor::RefreshPropertiesForAlgorithm", Procedure::Sub,
                     "Entering with parameters (%)", deviceType);
    if (deviceType.isEmpty())
        return;
    try
    {
        // The flags and change records of a parameter are kept: a refresh
        // of another length starts them afresh.
        const ReadResult read = ReadParameters(deviceType, true);
        suiPropertyList->Rows().Clear();
        AddHeadings(true);
        if (read == ReadResult::NoValues)
            ShowBox(TextOrEmpty(kNoDeviceTypeText), box::kExclamation);
        if (read != ReadResult::Read)
            return;
        // The sizes also differ after a read that failed, because that read emptied the lists: 0
        // flags against 40 new values, for example, gives 40 fresh flags.
        if (ParameterChanged.size() != AlgorithmValues.size())
        {
            ParameterChanged.assign(AlgorithmValues.size(), false);
            ChangeRecords.assign(AlgorithmValues.size(), ChangeRecord{});
        }
        AddParameterRows();
    }
    catch (const RuntimeError& error)
    {
        ShowProcedureError("RefreshPropertiesForAlgorithm", error);
    }
}

// Refreshes the list and puts the selection and scroll position back. While fPropertyListReady is
// false, suiPropertyList_Change returns at once, so rebuilding the rows cannot be taken for edits
// and written to the engine.
void frmDeviceEditor::RefreshProperties()
{
    TraceScope trace("frmDeviceEditor::RefreshProperties", Procedure::Sub);
    fPropertyListReady = false;
    const PropertyRow* current = suiPropertyList->Current();
    // Plain numbers are saved because the refresh removes the rows, after which the row pointer
    // must not be used. Without a current row, -1 and 0 fail the tests below and nothing is
    // restored.
    const int position = current ? current->Position() : -1;
    const int top = current ? suiPropertyList->TopPosition() : 0;
    RefreshPropertiesForAlgorithm(currentDeviceType);
    const int count = suiPropertyList->Rows().Count();
    if (top > 0 && top <= count)
        suiPropertyList->SetTopPosition(top);
    // The list may have become shorter: position 12 is not restored when 10 rows are left.
    if (position > 0 && position <= count)
        suiPropertyList->SetCurrent(suiPropertyList->Rows().At(position));
    fPropertyListReady = true;
}

// Creates the row of parameter k, or returns without one if the parameter is not shown for this
// kind of type. Global types show the search area in percent, other types show paste size and
// search area in micrometres.
void frmDeviceEditor::AddItemToPropertyList(int k, const QString& headingKey)
{
    const AlgorithmParameter& parameter = AlgorithmProperties[static_cast<std::size_t>(k)];
    const QString& name = parameter.name;
    const bool global = editingGlobalType;
    RowKind kind = RowKind::FreeEntry;
    switch (parameter.type)
    {
    case kyvInteger:
        if (name == QLatin1String("Paste Size X (um)") ||
            name == QLatin1String("Paste Size Y (um)") ||
            name == QLatin1String("Search Area X (um)") ||
            name == QLatin1String("Search Area Y (um)"))
        {
            if (global)
                return;
        }
        else if (name == QLatin1String("Search Area % X") ||
                 name == QLatin1String("Search Area % Y"))
        {
            if (!global)
                return;
        }
        break;
    case kyvString:
        if (name == QLatin1String("Device Type") || name == QLatin1String("Algorithm"))
            kind = RowKind::ReadOnlyText;
        else if (name == QLatin1String("Comment") && global)
            return;
        break;
    case kyvBoolean:
    case kyvEnum:
        kind = RowKind::DropDown;
        break;
    // A parameter of any other type gets no row, though it keeps its place in the parallel lists.
    default:
        return;
    }
    PropertyListModel& rows = suiPropertyList->Rows();
    // The caption is the name with a tab after it. The bare name is set separately below, and that
    // is what RowNamed and the checks compare.
    PropertyRow& row = rows.Add(RowKey(parameter.category, name), name + u'\t', kind);
    if (parameter.type == kyvBoolean)
    {
        rows.AddChoice(row, QStringLiteral("True"), 3);
        rows.AddChoice(row, QStringLiteral("False"), 4);
    }
    else if (parameter.type == kyvEnum)
    {
        // The choices as the engine lists them, in its order.
        if (!parameter.extra.isEmpty())
            for (const QString& choice : parameter.extra.split(u';'))
                rows.AddChoice(row, choice, 2);
    }
    // An entry without a value gives the row an invalid QVariant, so the row exists but holds
    // nothing.
    const std::optional<QVariant>& value = AlgorithmValues[static_cast<std::size_t>(k)];
    rows.StoreValue(row, value.value_or(QVariant()));
    rows.SetName(row, name);
    // Must follow the value and the name, as the tip text is made from both.
    SetRowToolTip(row);
    // The row carries its parameter number. The handlers use it to get from a row to the flags,
    // values and change records, so it must stay the position in AlgorithmProperties.
    rows.SetData(row, k);
    // The size is tested before the flag is read, so a list of flags shorter than the parameters
    // means an uncoloured row and not a read past the end.
    if (ParameterChanged.size() > static_cast<std::size_t>(k) &&
        ParameterChanged[static_cast<std::size_t>(k)])
        rows.SetTextColour(row, kChangedColour);
    // Under its heading, just before the next one.
    const PropertyRow& heading = rows.Item(headingKey);
    rows.PutUnder(row, heading);
    const auto before = [&rows](const QString& key) { return rows.Item(key).Position() - 1; };
    // Thresholds is the last heading, so its rows go to the end of the list; each other group ends
    // where the next heading begins.
    const int place = headingKey == kGeneral      ? before(kPolarities)
                      : headingKey == kPolarities ? before(kBridging)
                      : headingKey == kBridging   ? before(kThresholds)
                                                  : rows.Count();
    rows.Move(row, place);
}

// Gives a tip such as "Field:  Upper Area (%)  (Value:  120)". The text is fixed when set, so it
// has to be set again after a change of value.
void frmDeviceEditor::SetRowToolTip(PropertyRow& row)
{
    suiPropertyList->Rows().SetToolTip(row, QStringLiteral("Field:  ") + row.Name() +
                                                QStringLiteral("  (Value:  ") + row.ValueText() +
                                                u')');
}

// Remembers the value that Escape brings back. If a key moved the selection, this click only uses
// up that mark and free typing stays off; otherwise a click on a row whose caption starts with
// "comment" allows any key.
void frmDeviceEditor::suiPropertyList_Click(PropertyRow& row)
{
    suiPropertyList->SetOpened(row, true);
    ValueOnClick = row.Value();
    if (fSelectionMovedByKey)
    {
        fSelectionMovedByKey = false;
        fAnyKeyAllowed = false;
    }
    else if (StartsWithComment(row.Caption()))
        fAnyKeyAllowed = true;
}

// Starts the change record with the value before the edit; the Change handler later fills in the
// new one.
void frmDeviceEditor::suiPropertyList_BeforeEdit(PropertyRow& row)
{
    fAnyKeyAllowed = false;
    LogParameterChange(0, row);
}

// Runs the entry checks in turn and cancels the edit at the first that fails. A value that passes
// them is then brought within its range, where it is corrected and not refused.
void frmDeviceEditor::suiPropertyList_AfterEdit(PropertyRow& row, bool& cancel)
{
    TraceScope trace("frmDeviceEditor::suiPropertyList_AfterEdit", Procedure::Sub);
    // A blank entry becomes 0 first, so the checks below have a value to work on.
    if (row.Kind() == RowKind::FreeEntry && row.ValueText().trimmed().isEmpty())
        suiPropertyList->SetValue(row, QVariant(static_cast<short>(0)));
    const QString name = row.Name();
    if (!OverflowCheck(name, row.Value()))
        cancel = true;
    else
    {
        QVariant value = row.Value();
        // The check may alter its copy of the value. The altered value goes back to the row only
        // if it differs, which avoids a needless second change.
        const bool numeric = NumericCheck(name, value);
        if (numeric && value != row.Value())
            suiPropertyList->SetValue(row, value);
        // A limit is compared with its partner row, found by its key in the Thresholds category.
        // If the parameter has no partner, or the partner has no row, 0 is passed instead.
        const std::optional<QString> partner = CrossoverPartner(name);
        const PropertyRow* partnerRow =
            partner ? suiPropertyList->Rows().Find(RowKey(kyvThresholds, *partner)) : nullptr;
        const bool passed =
            numeric && NonNegativeCheck(name, value) && NonPositiveCheck(name, value) &&
            CrossoverCheck(name, value, partnerRow ? partnerRow->Value() : QVariant(0));
        // The range check of the edited value is part of the edit, so the
        // value written is the one in bounds.
        if (passed)
            RangeCheckRow(row);
        else
            cancel = true;
    }
    // Runs for a cancelled edit too; the cost is at most one recalculation that changes nothing.
    CheckForLimitChange(name);
}

// Raises the flag that RefreshResultsIfLimitChanged acts on. The names are compared exactly, so a
// limit whose name differs in a space or in case is not noticed.
void frmDeviceEditor::CheckForLimitChange(const QString& name)
{
    static const QStringList limits = {
        "Upper Area (%)",      "Lower Area (%)",     "Upper Height (um)",   "Lower Height (um)",
        "Upper Volume (%)",    "Lower Volume (%)",   "Upper X Offset (um)", "Lower X Offset (um)",
        "Upper Y Offset (um)", "Lower Y Offset (um)"};
    if (limits.contains(name))
        fLimitChanged = true;
}

// Writes an accepted edit to the engine and takes it back in the list if the write fails. Changes
// made while the list is being rebuilt are ignored, as are headings and rows without a valid
// parameter number.
void frmDeviceEditor::suiPropertyList_Change(PropertyRow& row)
{
    if (!fPropertyListReady)
        return;
    const int k = static_cast<int>(row.Data());
    if (row.IsHeading() || !HasParameter(k))
        return;
    TraceScope trace("frmDeviceEditor::suiPropertyList_Change", Procedure::Sub);
    const auto index = static_cast<std::size_t>(k);
    // The old flag is kept for the way back. The new one must be set before SetAlgorithmValues,
    // which empties every entry that is not flagged and would otherwise drop this very value.
    const bool wasChanged = ParameterChanged[index];
    ParameterChanged[index] = true;
    LogParameterChange(1, row);
    PropertyListModel& rows = suiPropertyList->Rows();
    rows.SetTextColour(row, kChangedColour);
    suiButtonsPanel->SetEnabled(QStringLiteral("cmdReset"), true);
    if (!SetAlgorithmValues(k, row.ValueText()))
    {
        // The engine may not hold the value: the row shows what it holds.
        ParameterChanged[index] = wasChanged;
        if (!wasChanged)
            rows.SetTextColour(row, std::nullopt);
        // Restores the rule that only changed parameters hold a value: one edited before goes back
        // to the value the engine last took, one never edited becomes empty again.
        AlgorithmValues[index] =
            wasChanged ? std::optional<QVariant>(engineValues_[index]) : std::nullopt;
        // The refused text must be read before the row is overwritten. If 500 is refused and the
        // engine holds 300, the later ValueText calls give 300, so the record gets 300 and the
        // message names both.
        const QString refused = row.ValueText();
        rows.StoreValue(row, engineValues_[index]);
        ChangeRecords[index].NewValue = row.ValueText();
        ShowBox(QStringLiteral("The value %1 of \"%2\" was not written to the engine; "
                               "the parameter keeps %3.")
                    .arg(refused, row.Name(), row.ValueText()),
                box::kExclamation);
    }
    // Placed after the possible step back, so that the tip shows the value the row ended up with.
    SetRowToolTip(row);
    fJustSaved = false;
}

// Converts the text to the parameter's type, stores it and sends all changed values of the type in
// one call. False means that the text did not convert, the type is not handled, or the engine call
// failed; the caller must then undo its own display.
bool frmDeviceEditor::SetAlgorithmValues(int k, const QString& text)
{
    TraceScope trace("frmDeviceEditor::SetAlgorithmValues", Procedure::Function,
                     "Entering with parameters (%, %)", k, text);
    if (!HasParameter(k))
        return false;
    // Set before the attempt, so the type counts as changed even when the write is refused.
    DeviceTypeChangedFlag = true;
    const auto index = static_cast<std::size_t>(k);
    try
    {
        QVariant converted;
        switch (AlgorithmProperties[index].type)
        {
        case kyvInteger:
            converted = CLng(text);
            break;
        case kyvString:
            converted = text;
            break;
        case kyvBoolean:
            // Text other than True or False is refused instead of being read as False; case does
            // not matter.
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0 &&
                text.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
                return false;
            converted = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            break;
        case kyvEnum:
            // A choice ("2 - Labeler") stores its number; a plain number
            // stands for itself.
            converted = CLng(text.section(u' ', 0, 0));
            break;
        default:
            return false;
        }
        AlgorithmValues[index] = converted;
        // An empty entry marks an unchanged parameter. With five parameters and only number 2
        // flagged, entry 2 alone keeps its value. CheckImageCoordinates and
        // CheckBridgeBoxAdjustmentsUsed later rely on this.
        for (std::size_t i = 0; i < AlgorithmValues.size(); ++i)
            if (!ParameterChanged[i])
                AlgorithmValues[i].reset();
        DeviceEditorClient().SetAlgorithmValues(currentDeviceType, AlgorithmValues,
                                                AlgorithmIndices);
        // Reached only when the engine call did not throw. The entry can be empty here if F2 has
        // just taken the flag away, and then the last known value stays.
        if (AlgorithmValues[index])
            engineValues_[index] = *AlgorithmValues[index];
        // Remembers the row whose value the F2 key will check again.
        if (const PropertyRow* current = suiPropertyList->Current())
            PreviousParameterItem = current->Position();
        return true;
    }
    catch (const RuntimeError&)
    {
        return false;
    }
}

// Sends the initial values back, commits them and rebuilds the form. InitialValues comes from the
// last fill, so it must belong to the current type when this is called.
void frmDeviceEditor::ResetAlgorithmValues()
{
    TraceScope trace("frmDeviceEditor::ResetAlgorithmValues", Procedure::Sub);
    DeviceEditorClient().SetAlgorithmValues(currentDeviceType, InitialValues, AlgorithmIndices);
    EngineerClient().CommitChangesToDatabase();
    DeviceTypeChangedFlag = false;
    InitialiseForm();
    UpdateCommandButtons();
}

// Mode 0 opens a record with the present text as both old and new value; mode 1 replaces only the
// new one. An edit from 100 to 120 thus gives 100 and 100 first, then 100 and 120.
void frmDeviceEditor::LogParameterChange(int mode, const PropertyRow& row)
{
    const int k = static_cast<int>(row.Data());
    if (row.IsHeading() || !HasParameter(k) || ChangeRecords.size() <= static_cast<std::size_t>(k))
        return;
    ChangeRecord& record = ChangeRecords[static_cast<std::size_t>(k)];
    if (mode == 0)
        record = {cboDeviceType->currentText(), row.Name(), row.ValueText(), row.ValueText()};
    else if (mode == 1)
        record.NewValue = row.ValueText();
}

// The entry checks.

void frmDeviceEditor::suiPropertyList_KeyDown(int& keyCode)
{
    // F2 is the only key handled here; all others go on unchanged.
    if (keyCode != kF2)
        return;
    TraceScope trace("frmDeviceEditor::suiPropertyList_KeyDown", Procedure::Sub);
    PropertyRow* row = suiPropertyList->Current();
    const int k = row ? static_cast<int>(row->Data()) : 0;
    // In a global type F2 switches the changed mark of the current parameter. Number 0 is also the
    // value used when no row is current, so the parameter at position 0 cannot be switched.
    if (row && editingGlobalType && row->Key() != kThresholds && row->Key() != kGeneral && k != 0 &&
        HasParameter(k))
    {
        const auto index = static_cast<std::size_t>(k);
        ParameterChanged[index] = !ParameterChanged[index];
        suiPropertyList->Rows().SetTextColour(*row, ParameterChanged[index] ? kChangedColour
                                                                            : kPlainColour);
        // Sends the values again with the new mark. If the mark was just removed, this parameter's
        // entry is emptied and the others that are marked are sent without it.
        SetAlgorithmValues(k, row->ValueText());
    }
    // The value is made valid first, so that the range check works on a corrected one.
    MakePreviousParameterValueValid();
    RangeCheckPreviousParameter();
}

// Filters typed characters. A key that is refused or used here has its code set to 0, so the list
// does not handle it again.
void frmDeviceEditor::suiPropertyList_KeyPress(int& charCode)
{
    PropertyRow* row = suiPropertyList->Current();
    // Enter and the other control keys but backspace and Escape are the
    // list's own (Enter ends an edit).
    if (!row || (charCode < 0x20 && charCode != kBackspace && charCode != kEscape))
        return;
    const QChar key = QChar(charCode).toLower();
    if (key.unicode() == kEscape)
    {
        // The running edit is ended without being accepted before the value from the last click is
        // put back, so the editor's text cannot replace it afterwards.
        if (suiPropertyList->IsEditing())
            suiPropertyList->EndEdit(false);
        suiPropertyList->SetValue(*row, ValueOnClick);
        fAnyKeyAllowed = false;
        // Marks the selection as moved by a key, so the next Click event does not switch free
        // typing on for a comment row.
        fSelectionMovedByKey = true;
        charCode = 0;
        return;
    }
    // While the row is edited its text is the editor's.
    QString text = row->ValueText();
    if (const auto* editor = qobject_cast<const QLineEdit*>(suiPropertyList->Editor()))
        text = editor->text();
    switch (FilterEntryKey(key, text, row->Caption(), MinusAllowed(row->Name()), fAnyKeyAllowed))
    {
    case KeyVerdict::Accept:
        return;
    case KeyVerdict::Discard:
        charCode = 0;
        return;
    case KeyVerdict::NotAnEntryKey:
        // A character that is no entry for this row serves as a search key, and is then swallowed.
        JumpToRowStartingWith(key);
        charCode = 0;
        return;
    }
}

// Selects the next row whose caption begins with the key, headings included. From row 4 of 10 it
// looks at 5 to 10, then 1 to 4, so the current row is tried last. Without a match the selection
// stays.
void frmDeviceEditor::JumpToRowStartingWith(QChar key)
{
    const PropertyListModel& rows = suiPropertyList->Rows();
    const PropertyRow* current = suiPropertyList->Current();
    // Without a current row p is 0, so the first loop covers the whole list and the second does
    // nothing.
    const int p = current ? current->Position() : 0;
    const auto matches = [&](int position)
    {
        const PropertyRow* row = rows.At(position);
        return row && row->Caption().toLower().startsWith(key);
    };
    int found = 0;
    for (int position = p + 1; position <= rows.Count() && found == 0; ++position)
        if (matches(position))
            found = position;
    for (int position = 1; position <= p && found == 0; ++position)
        if (matches(position))
            found = position;
    if (found != 0)
        suiPropertyList->SetCurrent(rows.At(found));
    fSelectionMovedByKey = true;
}

// Corrects the row at the position noted by the last successful write. That position may no longer
// hold a row, or may hold a heading after a rebuild; both are passed over.
void frmDeviceEditor::MakePreviousParameterValueValid()
{
    TraceScope trace("frmDeviceEditor::MakePreviousParameterValueValid", Procedure::Sub);
    PropertyRow* row = suiPropertyList->Rows().At(PreviousParameterItem);
    if (!row || row->IsHeading())
        return;
    const QVariant corrected = CorrectValue(row->Name(), row->Value());
    // A value already valid is left as it is (no second write).
    if (corrected.toString() != row->ValueText())
        suiPropertyList->SetValue(*row, corrected);
}

void frmDeviceEditor::RangeCheckPreviousParameter()
{
    TraceScope trace("frmDeviceEditor::RangeCheckPreviousParameter", Procedure::Sub);
    if (PropertyRow* row = suiPropertyList->Rows().At(PreviousParameterItem))
        RangeCheckRow(*row);
}

// Brings a value within its bounds, both after an edit and on F2. The search area in micrometres
// is checked together with the paste size of the same axis, so that row is looked up first.
void frmDeviceEditor::RangeCheckRow(PropertyRow& row)
{
    if (row.IsHeading())
        return;
    const QString name = row.Name();
    std::optional<QVariant> pasteSize;
    if (name == QLatin1String("Search Area X (um)") || name == QLatin1String("Search Area Y (um)"))
    {
        // The paste size of the same axis, found by its name.
        const QString size = name.contains(QLatin1String(" X "))
                                 ? QStringLiteral("Paste Size X (um)")
                                 : QStringLiteral("Paste Size Y (um)");
        // If the list shows no paste size, pasteSize stays empty and the correction is made
        // without it.
        if (const PropertyRow* sizeRow = RowNamed(size))
            pasteSize = sizeRow->Value();
    }
    // The row is written only if the corrected text differs, so a value already in range causes no
    // further change.
    const std::optional<QVariant> corrected = RangeCorrection(name, row.Value(), Bounds, pasteSize);
    if (corrected && corrected->toString() != row.ValueText())
        suiPropertyList->SetValue(row, *corrected);
}

// Notes the parameter numbers that the coordinate and bridge box checks use. They come from the
// rows' data, so the rows must exist; a missing row gives kNoIndexFound.
void frmDeviceEditor::SetSearchAreaRelatedIndices()
{
    TraceScope trace("frmDeviceEditor::SetSearchAreaRelatedIndices", Procedure::Sub);
    const auto indexOf = [this](const char* name)
    {
        const PropertyRow* row = RowNamed(QString::fromLatin1(name));
        return row ? static_cast<int>(row->Data()) : kNoIndexFound;
    };
    SearchAreaXIndex = indexOf("Search Area X (um)");
    SearchAreaYIndex = indexOf("Search Area Y (um)");
    PasteSizeXIndex = indexOf("Paste Size X (um)");
    PasteSizeYIndex = indexOf("Paste Size Y (um)");
    // The first and last bridge box parameters bound a range that is walked number by number, so
    // the parameters between them must lie together in the engine's order.
    FirstBridgeBoxIndex = indexOf("X Dimension(Yellow) +/- (um)");
    LastBridgeBoxIndex = indexOf("Y Position(Cyan) +/- (um)");
}

void frmDeviceEditor::SetGlobalSearchAreaRelatedIndices()
{
    TraceScope trace("frmDeviceEditor::SetGlobalSearchAreaRelatedIndices", Procedure::Sub);
    const auto rowIndex = [this](const char* name)
    {
        const PropertyRow* row = RowNamed(QString::fromLatin1(name));
        return row ? static_cast<int>(row->Data()) : kNoIndexFound;
    };
    SearchAreaPercentXIndex = rowIndex("Search Area % X");
    SearchAreaPercentYIndex = rowIndex("Search Area % Y");
    FirstGlobalBridgeBoxIndex = rowIndex("X Dimension(Yellow) +/- (um)");
    LastGlobalBridgeBoxIndex = rowIndex("Y Position(Cyan) +/- (um)");
    // The rows a global type does not show, from the descriptions.
    const auto descriptionIndex = [this](const char* name)
    {
        // Gives the position in the descriptions, the same number a row would carry in its data,
        // so both ways of looking up yield indices that can be used alike.
        for (std::size_t k = 0; k < AlgorithmProperties.size(); ++k)
            if (AlgorithmProperties[k].name == QLatin1String(name))
                return static_cast<int>(k);
        return kNoIndexFound;
    };
    PasteSizeXIndex = descriptionIndex("Paste Size X (um)");
    PasteSizeYIndex = descriptionIndex("Paste Size Y (um)");
    SearchAreaXIndex = descriptionIndex("Search Area X (um)");
    SearchAreaYIndex = descriptionIndex("Search Area Y (um)");
}

// Has to run after the current type changes and before the list is filled, since the choice of
// rows and of index lookups depends on the result.
void frmDeviceEditor::UpdateEditingGlobalType()
{
    editingGlobalType = GlobalTypes.contains(currentDeviceType);
}

// Asks for a reset of the image coordinates as soon as one parameter in the bridge box range holds
// a value. It only ever raises the flag, so a reset already due stays due.
void frmDeviceEditor::CheckBridgeBoxAdjustmentsUsed()
{
    const int first = editingGlobalType ? FirstGlobalBridgeBoxIndex : FirstBridgeBoxIndex;
    const int last = editingGlobalType ? LastGlobalBridgeBoxIndex : LastBridgeBoxIndex;
    // If first is greater than last the loop does not run, and numbers without a parameter or a
    // value entry are skipped before the list is read.
    for (int k = first; k <= last; ++k)
        if (HasParameter(k) && AlgorithmValues.size() > static_cast<std::size_t>(k) &&
            AlgorithmValues[static_cast<std::size_t>(k)])
        {
            fResetImageCoordinates = true;
            return;
        }
}

} // namespace gui
