// The device editor's type combo in the three programming modes (by type,
// by stencil height, by package) with the global entry, and the shared
// types' values written down to their groups.

#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/training/RW38General.h"

namespace gui
{

namespace
{

// Fills the type combo for the current programming mode, turns a picked entry back into a type
// name, and writes shared values down to the types that use them. The entry texts tie the first
// two together: LoadComboBoxWithAlternatives builds them, SelectCurrentTypeEntry looks them up by
// exact match and cboDeviceType_Click takes them apart at the spaces, so a changed wording has to
// be changed in all of these. The Propagate methods find the members of a stencil or package
// global and hand each to WriteMemberDown, which sends AlgorithmValues to the engine.
const QString kStencilEntry = QStringLiteral("Stencil Height ");
const QString kNominalEntry = QStringLiteral("Nominal Height");
const QString kPackageEntry = QStringLiteral("Package ");
const QString kPackageGlobalPrefix = QStringLiteral("pa_9999_");

// The stencil height of a global's name: the whole number after its last
// "x", written without leading zeros; nothing when that is no number.
std::optional<QString> StencilHeight(const QString& name)
{
    // "f999x0150" gives "150". In a name such as "pa_9999x9999f999" the rest after the last x is
    // "9999f999", which is no number, so there is no height. Without an x the whole name is tried.
    bool whole = false;
    const qlonglong height = name.mid(name.lastIndexOf(u'x') + 1).toLongLong(&whole);
    return whole ? std::optional<QString>(QString::number(height)) : std::nullopt;
}

// Entry k of a value list as a whole number; nothing when there is none.
std::optional<double> NumberAt(const std::vector<QVariant>& values, int k)
{
    // A negative index counts as no entry. Fractions are kept: "2.5" gives 2.5.
    if (k < 0 || static_cast<std::size_t>(k) >= values.size())
        return std::nullopt;
    bool number = false;
    const double value = values[static_cast<std::size_t>(k)].toDouble(&number);
    return number ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// The last name in StencilGlobalTypes is the nominal entry whatever its digits, so that list has
// to be loaded before this is called. An empty result means that the name gets no entry.
QString frmDeviceEditor::StencilEntryText(const QString& name) const
{
    if (!StencilGlobalTypes.isEmpty() && name == StencilGlobalTypes.last())
        return kNominalEntry;
    const std::optional<QString> height = StencilHeight(name);
    return height ? kStencilEntry + *height : QString();
}

QString frmDeviceEditor::GlobalEntryText(const QString& name) const
{
    return QStringLiteral("Global-") + DeviceEditorClient().AlgorithmName(name);
}

void frmDeviceEditor::LoadComboBoxWithAlternatives()
{
    TraceScope trace("frmDeviceEditor::LoadComboBoxWithAlternatives", Procedure::Sub);
    try
    {
        // Starts as false and is raised below when the current type turns out to be a stencil or
        // global entry, or when package globals are listed.
        editingGlobalType = false;
        const DeviceEditorClient engine;
        const QStringList types = EngineerClient().UniqueDeviceTypes();
        GlobalTypes = engine.CreateGlobalTypes();
        TypeEntryCount = 0;
        cboDeviceType->clear();
        int selected = -1;
        // Notes the row of the current type while filling, since the entry's text can differ from
        // the type's name. If a type is added twice, the later row is selected.
        const auto add = [&](const QString& text, const QString& type)
        {
            cboDeviceType->addItem(text);
            if (type == currentDeviceType)
                selected = cboDeviceType->count() - 1;
        };
        switch (programmingMode)
        {
        case 0:
            for (const QString& type : types)
                if (engine.IsValidAlgorithmName(type))
                {
                    add(type, type);
                    ++TypeEntryCount;
                }
            break;
        case 1:
            // Stored before the loop because StencilEntryText compares each name with the last one
            // of this list.
            StencilGlobalTypes = engine.StencilThicknessGlobals();
            for (const QString& name : StencilGlobalTypes)
            {
                const QString text = name.contains(u'x') ? StencilEntryText(name) : QString();
                if (text.isEmpty())
                    continue;
                add(text, name);
                ++TypeEntryCount;
                if (name == currentDeviceType)
                    editingGlobalType = true;
            }
            break;
        case 2:
        {
            // With either flag the list holds package globals, so the editor is in global editing
            // even if the current type is not among them.
            const bool packages = packageTypeSelected || untrainedTypeFromSearch;
            if (packages)
                editingGlobalType = true;
            const QStringList names =
                packages ? engine.PackageAlgorithms() : engine.PackagePartNumAlgs();
            for (const QString& name : names)
            {
                if (!engine.IsValidAlgorithmName(name))
                    continue;
                if (packageTypeSelected)
                {
                    // The package is what follows the second underscore: in "pa_9999_SOIC8" the
                    // underscores are at 2 and 7, and the entry reads "Package SOIC8". A name
                    // without a second underscore is left out.
                    const qsizetype second = name.indexOf(u'_', name.indexOf(u'_') + 1);
                    if (second < 0)
                        continue;
                    add(kPackageEntry + name.mid(second + 1), name);
                }
                else
                    add(name, name);
                ++TypeEntryCount;
            }
            break;
        }
        default:
            break;
        }
        // The global entries follow the types and are not counted, so TypeEntryCount is also the
        // row of the first global entry. In any other mode the combo stays empty.
        if (programmingMode >= 0 && programmingMode <= 2)
            for (const QString& name : GlobalTypes)
            {
                add(GlobalEntryText(name), name);
                if (name == currentDeviceType)
                    editingGlobalType = true;
            }
        cboDeviceType->setCurrentIndex(selected);
        EngineerClient().CommitChangesToDatabase();
        if (selected < 0)
        {
            // The type no entry stands for: the first of the engine's list.
            if (!types.isEmpty())
                currentDeviceType = types.first();
            cboDeviceType->setCurrentIndex(cboDeviceType->count() > 0 ? 0 : -1);
        }
    }
    catch (const RuntimeError& error)
    {
        QString key;
        MessageBox::Create()->MsgBoxEx(error.Description(), 0, QString(), QString(), 0, key, 0,
                                       nullptr, QString());
    }
}

// Selects the current type's row without refilling the combo when its text can be found. Texts not
// built here, such as "Package SOIC8" or a global entry outside mode 0, are not found and lead to
// a full reload, which matches by type name instead.
void frmDeviceEditor::SelectCurrentTypeEntry()
{
    const DeviceEditorClient engine;
    GlobalTypes = engine.CreateGlobalTypes();
    EngineerClient().CommitChangesToDatabase();
    QString text = currentDeviceType;
    if (programmingMode != 0)
    {
        StencilGlobalTypes = engine.StencilThicknessGlobals();
        if (StencilGlobalTypes.contains(currentDeviceType) && currentDeviceType.contains(u'x'))
            if (const QString stencil = StencilEntryText(currentDeviceType); !stencil.isEmpty())
                text = stencil;
    }
    else if (GlobalTypes.contains(currentDeviceType))
        text = GlobalEntryText(currentDeviceType);
    const int entry = cboDeviceType->findText(text, Qt::MatchExactly);
    if (entry < 0)
        return LoadComboBoxWithAlternatives();
    cboDeviceType->setCurrentIndex(entry);
}

// Turns the entry's words back into a type name. "Stencil Height 150" looks for the first stencil
// global containing "150", "Package SOIC8" becomes "pa_9999_SOIC8", and the nominal entry, which
// shows no number, is found by a fixed part of its name. Any other first word is taken as the type
// itself.
void frmDeviceEditor::cboDeviceType_Click()
{
    TraceScope trace("frmDeviceEditor::cboDeviceType_Click", Procedure::Sub);
    const QStringList words = cboDeviceType->currentText().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const auto firstContaining = [](const QStringList& names, const QString& part)
    {
        for (const QString& name : names)
            if (name.contains(part))
                return name;
        return QString();
    };
    QString type = words[0];
    // value(0) yields an empty string instead of reading past the end when there are no global
    // types.
    if (words[0] == QLatin1String("Global-Paste"))
        type = GlobalTypes.value(0);
    else if (words[0] == QLatin1String("Stencil"))
        type = firstContaining(StencilGlobalTypes, words.value(2));
    else if (words[0] == QLatin1String("Nominal"))
        type = firstContaining(StencilGlobalTypes, QStringLiteral("f999x999"));
    else if (words[0] == QLatin1String("Package"))
        type = kPackageGlobalPrefix + words.value(1);
    RW38General::SetDeviceType(type, true);
    MakePreviousParameterValueValid();
    RangeCheckPreviousParameter();
}

void frmDeviceEditor::PropagateStencilGlobal(const QString& typeName)
{
    const int height = General::GetUntrainedTypeNumber(typeName);
    if (height <= 0)
        return;
    // Whether the nominal group is meant is read from the combo, not from typeName, so the combo
    // must still show the entry being saved.
    const bool nominal = cboDeviceType->currentText().startsWith(kNominalEntry);
    for (const QString& member :
         DeviceEditorClient().TypesWithStencilThickness(QString::number(height), nominal))
        WriteMemberDown(member);
}

// mid(8) cuts off the eight characters of "pa_9999_", so "pa_9999_SOIC8" asks for the members of
// "SOIC8".
void frmDeviceEditor::PropagatePackageGlobal(const QString& typeName)
{
    for (const QString& member : DeviceEditorClient().AlgsGivenPackage(typeName.mid(8)))
        WriteMemberDown(member);
}

// Sends the edited values to one member. AlgorithmValues is shared by all members of a run, so a
// search area worked out here stays in it until the next member's own area replaces it.
void frmDeviceEditor::WriteMemberDown(const QString& member)
{
    const DeviceEditorClient engine;
    const DeviceEditorClient::TypeValues memberValues = engine.Values(member);
    // A set percentage becomes this member's search area in microns.
    const auto searchArea = [&](int percentIndex, int sizeIndex, int areaIndex)
    {
        if (!HasParameter(percentIndex) || !HasParameter(areaIndex))
            return;
        const std::optional<QVariant>& percent =
            AlgorithmValues[static_cast<std::size_t>(percentIndex)];
        // Without a set percentage the search area keeps the value it has.
        if (!percent)
            return;
        fResetImageCoordinates = true;
        // The size is the member's own, not the global's: 150 percent of a paste size of 400 gives
        // an area of 600. A size that is missing or no number counts as 0 and gives an area of 0.
        const std::optional<double> size = NumberAt(memberValues.values, sizeIndex);
        AlgorithmValues[static_cast<std::size_t>(areaIndex)] =
            QVariant(CLng(percent->toDouble() * size.value_or(0) / 100.0));
    };
    searchArea(SearchAreaPercentXIndex, PasteSizeXIndex, SearchAreaXIndex);
    searchArea(SearchAreaPercentYIndex, PasteSizeYIndex, SearchAreaYIndex);
    CheckBridgeBoxAdjustmentsUsed();
    // The areas have to be in AlgorithmValues by now, as the whole list goes to the engine in this
    // call.
    engine.SetAlgorithmValues(member, AlgorithmValues, AlgorithmIndices);
}

// Sends the values as they stand, with no area worked out from a percentage as WriteMemberDown
// does.
void frmDeviceEditor::UpdateStencilGlobals()
{
    const DeviceEditorClient engine;
    for (const QString& name : engine.StencilThicknessGlobals())
        engine.SetAlgorithmValues(name, AlgorithmValues, AlgorithmIndices);
}

void frmDeviceEditor::UpdatePackageGlobals()
{
    const DeviceEditorClient engine;
    for (const QString& name : engine.PackageAlgorithms())
        engine.SetAlgorithmValues(name, AlgorithmValues, AlgorithmIndices);
}

} // namespace gui
