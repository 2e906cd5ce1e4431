// The device editor on the virtual machine: the engineer opens the type of
// a clean location from the engineering window's board tree with the edit
// command and types into the parameter list. Each typed value reaches the
// engine at once (read back over the bus with busctl, as an outside client
// reads it) and the next board is judged with it: with the upper height
// below the type's true height every clean location of that type fails
// high and no other clean location fails. A global picked in the type combo
// opens with the engine's values of that global.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "PropertyTyping.h"

#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/propertylist/PropertyList.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/client/StartupClient.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <set>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kTunedBoardGuardMs = 600000;

// A type's parameter values by engine index, read with busctl
// (IAlgorithm::GetAlgorithmValues, both lists passed empty: a variant of the
// empty signature); empty when the call failed.
std::map<int, QVariant> BusTypeValues(const QString& type)
{
    QProcess busctl;
    busctl.start(QStringLiteral("busctl"),
                 {"--user", "--json=short", "--", "call", "Veskor.KT4", "/KT4", "Veskor.IAlgorithm",
                  "GetAlgorithmValues", "svv", type, "g", "", "g", ""});
    if (!busctl.waitForFinished(60000) || busctl.exitCode() != 0)
    {
        ADD_FAILURE() << "busctl: " << busctl.readAllStandardError().toStdString();
        return {};
    }
    const QJsonArray reply =
        QJsonDocument::fromJson(busctl.readAllStandardOutput()).object()["data"].toArray();
    if (reply.size() != 3 || reply[0].toInt() != 0)
    {
        ADD_FAILURE() << "GetAlgorithmValues answered " << reply.size() << " values";
        return {};
    }
    // An array travels as its lower bound and its elements.
    const auto elements = [](const QJsonValue& array)
    { return array.toObject()["data"].toArray().at(1).toArray(); };
    const QJsonArray values = elements(reply[1]);
    const QJsonArray indices = elements(reply[2]);
    // A list of variants gives each element with its type, a list of
    // integers the plain numbers.
    const auto plain = [](const QJsonValue& element)
    { return element.isObject() ? element.toObject()["data"] : element; };
    std::map<int, QVariant> byIndex;
    for (qsizetype k = 0; k < values.size() && k < indices.size(); ++k)
        byIndex[plain(indices[k]).toInt()] = plain(values[k]).toVariant();
    return byIndex;
}

// The engine index of a parameter in the editor's list.
int EditorIndexOf(const frmDeviceEditor& editor, const QString& name)
{
    for (std::size_t k = 0; k < editor.AlgorithmProperties.size(); ++k)
        if (editor.AlgorithmProperties[k].name == name)
            return editor.AlgorithmIndices[k];
    return -1;
}

PropertyRow* EditorRow(frmDeviceEditor& editor, const QString& name)
{
    const PropertyListModel& rows = editor.suiPropertyList->Rows();
    for (int position = 1; position <= rows.Count(); ++position)
        if (rows.At(position)->Name() == name && !rows.At(position)->IsHeading())
            return rows.At(position);
    return nullptr;
}

// Types into a row of the editor; the row's value afterwards.
QString TypeIntoEditor(frmDeviceEditor& editor, const QString& name, const QString& text)
{
    PropertyRow* row = EditorRow(editor, name);
    if (!row)
        return QStringLiteral("no row ") + name;
    guitest::TypeIntoRow(*editor.suiPropertyList, *row, text);
    DoEvents();
    return EditorRow(editor, name)->ValueText();
}

} // namespace

TEST_F(Road, TheEngineerTunesADeviceTypeAndTheNextBoardIsJudgedWithIt)
{
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> editorFeature = InstallDeviceEditorFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    frmEngineer* window = guitest::LogInAsFirstEngineer(dialogs);
    ASSERT_NE(window, nullptr);

    // The device type of every location; a clean one to open.
    std::map<QString, QString> typeOf;
    for (const auto& [location, kind] : truth)
        typeOf[location] = StartupClient().TypeAssociatedWithLocation(location);
    QString chosen;
    for (const auto& [location, kind] : truth)
        if (kind == QLatin1String("clean") && chosen.isEmpty())
            chosen = location;
    ASSERT_FALSE(chosen.isEmpty());
    const QString type = typeOf[chosen];
    std::set<QString> cleanOfType;
    std::set<QString> otherClean;
    for (const auto& [location, kind] : truth)
        if (kind == QLatin1String("clean"))
            (typeOf[location] == type ? cleanOfType : otherClean).insert(location);

    // The location in the board tree, then the edit command.
    TreeNode* byDeposit = window->theTreeView->Nodes().Find(QStringLiteral("tlocation"));
    ASSERT_NE(byDeposit, nullptr);
    window->theTreeView->SetExpanded(*byDeposit, true);
    TreeNode* node = nullptr;
    for (int i = 0; i < byDeposit->Children(); ++i)
        if (byDeposit->Child(i)->Text() == chosen)
            node = byDeposit->Child(i);
    ASSERT_NE(node, nullptr) << chosen.toStdString();
    window->treeMouseButton = 1;
    window->theTreeView->SetSelectedItem(node);
    window->theTreeView_NodeClick(*node);
    QAction* edit =
        guitest::MenuEntryAction(*window->SSActiveToolBars1, QStringLiteral("Tree"),
                                 QStringLiteral("ID_DeviceType"), QStringLiteral("ID_EditDevice"));
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    DoEvents();
    frmDeviceEditor* editor = LoadedInstance<frmDeviceEditor>();
    ASSERT_NE(editor, nullptr) << "the device editor did not open";
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(currentDeviceType, type);
    EXPECT_TRUE(editor->windowTitle().startsWith(type + QStringLiteral(" - ")));

    // "Upper Height (um)" 30 microns below the type's true height.
    const int upper = truthHeight[chosen] - 30;
    ASSERT_GT(upper, 0);
    const int upperIndex = EditorIndexOf(*editor, QStringLiteral("Upper Height (um)"));
    ASSERT_GE(upperIndex, 0);
    ASSERT_EQ(TypeIntoEditor(*editor, QStringLiteral("Upper Height (um)"), QString::number(upper)),
              QString::number(upper))
        << "the lower height is above the new upper";
    EXPECT_EQ(BusTypeValues(type)[upperIndex], QVariant(upper));

    // A typed -1 is a value, read back as -1; the old value goes back.
    const int lowerXIndex = EditorIndexOf(*editor, QStringLiteral("Lower X Offset (um)"));
    const QString lowerX = EditorRow(*editor, QStringLiteral("Lower X Offset (um)"))->ValueText();
    EXPECT_EQ(TypeIntoEditor(*editor, QStringLiteral("Lower X Offset (um)"), QStringLiteral("-1")),
              QStringLiteral("-1"));
    EXPECT_EQ(BusTypeValues(type)[lowerXIndex], QVariant(-1));
    EXPECT_EQ(TypeIntoEditor(*editor, QStringLiteral("Lower X Offset (um)"), lowerX), lowerX);
    EXPECT_EQ(BusTypeValues(type)[lowerXIndex], QVariant(lowerX.toInt()));
    EXPECT_EQ(BusTypeValues(type)[upperIndex], QVariant(upper)); // unchanged by the later write

    // A global picked in the type combo opens with the engine's values.
    const int global = editor->cboDeviceType->findText(QStringLiteral("Global-Paste"));
    ASSERT_GE(global, 0);
    editor->cboDeviceType->setCurrentIndex(global);
    emit editor->cboDeviceType->activated(global);
    DoEvents();
    ASSERT_EQ(editor, LoadedInstance<frmDeviceEditor>());
    EXPECT_EQ(currentDeviceType, QStringLiteral("pa_9999x9999f999"));
    EXPECT_TRUE(editingGlobalType);
    const std::map<int, QVariant> globalValues = BusTypeValues(currentDeviceType);
    ASSERT_FALSE(globalValues.empty());
    int compared = 0;
    const PropertyListModel& rows = editor->suiPropertyList->Rows();
    for (int position = 1; position <= rows.Count(); ++position)
    {
        const PropertyRow& row = *rows.At(position);
        if (row.IsHeading() || row.Kind() != RowKind::FreeEntry)
            continue;
        const int index = editor->AlgorithmIndices[static_cast<std::size_t>(row.Data())];
        EXPECT_EQ(globalValues.at(index).toString(), row.ValueText()) << row.Name().toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 20);

    // The next board, started over the bus as the demo driver starts one.
    const std::shared_ptr<EngineObject> beside = Engine().CreateObject();
    std::int32_t requestId = -1;
    ASSERT_GE(beside->Interfaces().kt4->StartInspectBoard(&requestId), 0);
    ASSERT_GE(requestId, 0) << "the engine refused the board";
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            VARIANT_BOOL running = VARIANT_TRUE;
            beside->Interfaces().kt4->IsAsychRequestRunning(&running);
            return running == VARIANT_FALSE ||
                   (systemState == kyvErrorOnBoard && systemCause == kyvActionOnFailure);
        },
        kTunedBoardGuardMs))
        << "the board was not judged";
    const std::map<QString, guitest::EngineRecord> records = guitest::EngineRecords();
    std::set<QString> failedClean;
    for (const auto& [location, record] : records)
        if (truth[location] == QLatin1String("clean") && !record.errorText.trimmed().isEmpty() &&
            record.errorText.trimmed() != QLatin1String("OK."))
        {
            failedClean.insert(location);
            EXPECT_TRUE(record.errorText.contains(QLatin1String(">Height")))
                << location.toStdString() << " " << record.errorText.toStdString();
        }
    EXPECT_EQ(failedClean, cleanOfType);
    for (const QString& location : otherClean)
        EXPECT_FALSE(failedClean.contains(location)) << location.toStdString();
}
