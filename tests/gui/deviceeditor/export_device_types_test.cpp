// The export of device types against a fake engine that keeps device-type
// databases as the engine does: files, one loaded copy that deletions
// change, a commit that writes the copy to its file, and a mapping that
// loads another database (and does nothing for the one already loaded).

#include "../engineer/EngineerFixture.h"

#include "gui/deviceeditor/export/frmExportDeviceTypes.h"
#include "gui/runtime/forms/FormRegistry.h"

#include <map>

namespace guitest
{

namespace
{

using gui::frmExportDeviceTypes;

// Opens the export window, works its combo boxes, ticks and buttons, then compares the recorded
// engine calls, the message boxes and the simulated files with the expected result. Window and
// tests share the fixture's state through the answers scripted in SetUp: `files` stands for the
// disk, `loadedName` and `loaded` for the one database in memory. Deletions touch the copy alone,
// and the engine's answers write a file just on commit or export, which lets a test tell a
// discarded deletion from a saved one. The recorded calls are cleared right before the action
// whose sequence is checked.
const QString kDefault = QStringLiteral("data/dizovid.dat");
const QString kLine = QStringLiteral("cad/line2.dat");
const QString kSpare = QStringLiteral("cad/spare.dat");

} // namespace

class ExportDeviceTypes : public GuiTest
{
protected:
    // The answers capture the fixture and read its members at the time of the call, so Reset or a
    // test can replace the databases later without scripting the engine again.
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        Reset();
        engine.AnswersBy("IDatabase::GetCurrentDatabaseName", [this](RecordedCall& call)
                         { call.SetOutput("pbstrDatabase", EngineText(loadedName)); });
        engine.AnswersBy("IDatabase::GetListOfPossibleDatabases", [this](RecordedCall& call)
                         { call.SetOutput("raDatabases", TextList(DatabaseEntries())); });
        engine.AnswersBy("IDatabase::MapCurrentTemplateToDatabase",
                         [this](RecordedCall& call)
                         {
                             const QString name = InputText(call, "pbstrDatabase");
                             // Three cases end silently, with the loaded copy kept: the name is
                             // already loaded, no such file exists, or mapping is refused. Mapping
                             // the loaded database again therefore does not undo deletions; only
                             // loading another one and coming back reads the file afresh. The
                             // count() test also keeps files[name] from creating an entry.
                             if (name == loadedName || !files.count(name) || refuseMapping)
                                 return;
                             loadedName = name;
                             loaded = files[name];
                         });
        engine.AnswersBy("IDatabase::Find", [this](RecordedCall& call) { AnswerFind(call); });
        engine.AnswersBy("IDatabase::DeleteDeviceType",
                         [this](RecordedCall& call)
                         {
                             const QString type = InputText(call, "DeleteType");
                             // Matches without regard to case, so "Delete r0402" takes "R0402" out
                             // of the loaded copy. The file keeps it until a commit.
                             loaded.removeIf(
                                 [&](const QString& name)
                                 { return name.compare(type, Qt::CaseInsensitive) == 0; });
                         });
        // Replaces the whole file of whichever database is loaded at that moment, so deletions
        // must be committed before another database is mapped.
        engine.AnswersBy("IDatabase::CommitChangesToDatabase",
                         [this](RecordedCall&) { files[loadedName] = loaded; });
        engine.AnswersBy(
            "IDatabase::ExportDeviceTypes",
            [this](RecordedCall& call)
            {
                const QString destination = InputText(call, "DestinationDatabase");
                // Appends straight to the destination's file, without a check for duplicates and
                // without touching the loaded copy. A commit of an older copy of that destination
                // after this would drop the appended types.
                for (const auto& type : call.Input("DeviceTypes")->GetArray().Variants())
                    files[destination].append(QString::fromStdString(type.GetBstr().str()));
            });
    }

    void TearDown() override
    {
        // Closing the window calls the engine itself, to map the template's own database back, so
        // it has to happen while the answers and the maps they capture still exist.
        if (frmExportDeviceTypes* open = gui::LoadedInstance<frmExportDeviceTypes>())
            open->Unload(gui::UnloadMode::Code);
        ProcessEvents();
        GuiTest::TearDown();
    }

    // No window, the databases as at the start, the default one loaded.
    void Reset()
    {
        // The window goes first because its closing may map a database and so change loadedName
        // and loaded. The assignments below then set the final state, and clearing the calls last
        // removes those made by the closing.
        if (frmExportDeviceTypes* open = gui::LoadedInstance<frmExportDeviceTypes>())
            open->Unload(gui::UnloadMode::Code);
        ProcessEvents();
        files = {{kDefault, {"pa_0805", "pa_0603", "r0402"}},
                 {kLine, {"R0402", "c0603"}},
                 {kSpare, {"e1"}}};
        loadedName = kDefault;
        loaded = files[kDefault];
        services.dialogs.Clear();
        engine.ClearCalls();
    }

    // Builds the text entries the window has to take apart: the name padded to 30 columns, then
    // two numbers, the first being the count of types. The default database gives its name, 3 and
    // 0.
    QStringList DatabaseEntries() const
    {
        QStringList entries;
        for (const auto& [name, types] : files)
            entries << QString::asprintf("%-30s %4d %4d", qPrintable(name),
                                         static_cast<int>(types.size()), 0);
        entries << QStringLiteral("cad/two words.dat              2    0");
        return entries;
    }

    // With flags 0 the whole loaded copy is listed; otherwise one type is looked up regardless of
    // case and returned in its stored spelling. With the line database loaded, "r0402" yields
    // "R0402".
    void AnswerFind(RecordedCall& call)
    {
        const QString target = InputText(call, "target");
        if (InputNumber(call, "flags") == 0)
            return call.SetOutput("results", TextList(loaded));
        for (const QString& type : loaded)
            if (type.compare(target, Qt::CaseInsensitive) == 0)
                return call.SetOutput("results", TextList({type}));
        // No match: the caller's one empty entry stays.
    }

    // Stores the pointer that the choosing, ticking and listing helpers use, so it comes before
    // them, and again after each Reset, which unloads the window.
    frmExportDeviceTypes& Open()
    {
        window = &gui::FormInstance<frmExportDeviceTypes>();
        return *window;
    }

    // The source chosen as the user does, its types listed.
    void ChooseSource(const QString& name)
    {
        window->imgcboSourceDatabase->setCurrentIndex(window->imgcboSourceDatabase->findData(name));
        // Calling the handler by hand after the index is set makes it read the new source. This
        // loads that database and fills the type list, which Listed and cmdSelectAll then work on.
        window->imgcboSourceDatabase_Click();
    }
    void ChooseDestination(const QString& name)
    {
        window->imgcboDestinationDatabase->setCurrentIndex(
            window->imgcboDestinationDatabase->findData(name));
    }
    void Tick(const QString& type)
    {
        gui::ListModel& items = window->lvwDeviceTypes->ListItems();
        // Sets the check state through the model's data role, as a click on a check box in a Qt
        // view does, so the window's reaction to a tick is tested too.
        items.setData(items.IndexOf(items.Item(type)), Qt::Checked, Qt::CheckStateRole);
    }
    QStringList Listed() const
    {
        QStringList names;
        const gui::ListModel& items = window->lvwDeviceTypes->ListItems();
        // List items count from 1, unlike the combo box entries in ComboItems, which count from 0.
        for (int index = 1; index <= items.Count(); ++index)
            names << items.Item(index).Text();
        return names;
    }
    QStringList ComboItems(const gui::ComboBox& combo) const
    {
        QStringList names;
        for (int index = 0; index < combo.count(); ++index)
            names << combo.itemText(index);
        return names;
    }
    // The database calls, by name and first text input, in order.
    QStringList DatabaseCalls() const
    {
        QStringList calls;
        for (const RecordedCall& call : engine.RecordedCalls())
        {
            const std::string name = call.FullName();
            if (name == "IDatabase::DeleteDeviceType")
                calls << QStringLiteral("Delete ") + InputText(call, "DeleteType");
            else if (name == "IDatabase::CommitChangesToDatabase")
                calls << QStringLiteral("Commit");
            else if (name == "IDatabase::MapCurrentTemplateToDatabase")
                calls << QStringLiteral("Map ") + InputText(call, "pbstrDatabase");
            else if (name == "IDatabase::ExportDeviceTypes")
            {
                QStringList types;
                for (const auto& type : call.Input("DeviceTypes")->GetArray().Variants())
                    types << QString::fromStdString(type.GetBstr().str());
                calls << QStringLiteral("Export ") + InputText(call, "SourceDatabase") + u' ' +
                             InputText(call, "DestinationDatabase") + u' ' + types.join(u',');
            }
        }
        return calls;
    }
    QStringList BoxPrompts() const
    {
        QStringList prompts;
        for (const auto& box : services.dialogs.ShownBoxes())
            prompts << box.prompt;
        return prompts;
    }
    // Every type of the default database exported to the line database,
    // which holds "R0402" (r0402 in another case) and neither paste type.
    void ExportAllOfDefaultToLine()
    {
        ChooseDestination(kLine);
        window->cmdSelectAll->click();
        // Drops the calls made while choosing and ticking, so DatabaseCalls afterwards holds just
        // what the Export button caused.
        engine.ClearCalls();
        window->cmdExport->click();
    }

    // A std::map iterates in name order, so the entries arrive as cad/line2.dat, cad/spare.dat,
    // data/dizovid.dat, the order the opening test expects in both combo boxes.
    std::map<QString, QStringList> files;
    // The engine refuses every mapping quietly (no board program loaded).
    bool refuseMapping = false;
    QString loadedName;
    // A copy of files[loadedName], not a reference to it: the two differ after a deletion until a
    // commit or a fresh load.
    QStringList loaded;
    frmExportDeviceTypes* window = nullptr;
};

TEST_F(ExportDeviceTypes, OpensOnTheLoadedDatabaseAndRefusesTheSameDestination)
{
    Open();
    EXPECT_EQ(window->InitialDatabase, kDefault);
    // A name holding a blank is not offered.
    EXPECT_EQ(ComboItems(*window->imgcboSourceDatabase), (QStringList{kLine, kSpare, kDefault}));
    EXPECT_EQ(ComboItems(*window->imgcboDestinationDatabase),
              ComboItems(*window->imgcboSourceDatabase));
    EXPECT_EQ(frmExportDeviceTypes::SelectedKey(*window->imgcboSourceDatabase), kDefault);
    EXPECT_EQ(frmExportDeviceTypes::SelectedKey(*window->imgcboDestinationDatabase), kDefault);
    EXPECT_EQ(Listed(), (QStringList{"pa_0805", "pa_0603", "r0402"}));
    EXPECT_EQ(window->lvwDeviceTypes->ListItems().ColumnHeader(1), QStringLiteral("Device Types"));
    EXPECT_EQ(window->lvwDeviceTypes->SelectedItem()->Key(), QStringLiteral("pa_0805"));
    EXPECT_FALSE(window->lvwDeviceTypes->SelectedItem()->Checked());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Export Device Types"));
    EXPECT_TRUE(window->optNo->isChecked());

    // Everything is ticked first so that the equal databases are the one reason left for a
    // refusal. The empty call list shows that the check comes before any mapping.
    window->cmdSelectAll->click();
    engine.ClearCalls();
    window->cmdExport->click();
    EXPECT_EQ(BoxPrompts(),
              QStringList{QStringLiteral("The source and destination are the same, please select a "
                                         "different destination.")});
    EXPECT_TRUE(DatabaseCalls().isEmpty());
    EXPECT_EQ(window->MousePointer(), 0);
}

TEST_F(ExportDeviceTypes, NothingTickedIsRefused)
{
    Open();
    // A destination other than the source gets past the check for equal databases, so the refusal
    // here comes from the missing ticks.
    ChooseDestination(kLine);
    engine.ClearCalls();
    window->cmdExport->click();
    EXPECT_EQ(BoxPrompts(),
              QStringList{QStringLiteral("Please select some device types to be exported")});
    EXPECT_TRUE(DatabaseCalls().isEmpty());
}

// Each case maps the destination, deletes there what may be overwritten, commits, maps the source
// back and exports. Only r0402 has a counterpart in the line database. With "Yes", {R0402, c0603}
// becomes {c0603} by the commit and then gains all three types; with "No", R0402 stays and just
// the two paste types are added.
TEST_F(ExportDeviceTypes, TheOverwriteRuleDecidesWhatIsDeletedAndExported)
{
    const struct
    {
        const char* rule;
        const char* answer; // of the question, for "&Ask"
        QStringList calls;
        QStringList line; // the destination's file afterwards
    } cases[] = {
        {"No",
         nullptr,
         {"Map cad/line2.dat", "Commit", "Map data/dizovid.dat",
          "Export data/dizovid.dat cad/line2.dat pa_0805,pa_0603"},
         {"R0402", "c0603", "pa_0805", "pa_0603"}},
        {"Yes",
         nullptr,
         {"Map cad/line2.dat", "Delete r0402", "Commit", "Map data/dizovid.dat",
          "Export data/dizovid.dat cad/line2.dat pa_0805,pa_0603,r0402"},
         {"c0603", "pa_0805", "pa_0603", "r0402"}},
        {"Ask",
         "Yes",
         {"Map cad/line2.dat", "Delete r0402", "Commit", "Map data/dizovid.dat",
          "Export data/dizovid.dat cad/line2.dat pa_0805,pa_0603,r0402"},
         {"c0603", "pa_0805", "pa_0603", "r0402"}},
        {"Ask",
         "No",
         {"Map cad/line2.dat", "Commit", "Map data/dizovid.dat",
          "Export data/dizovid.dat cad/line2.dat pa_0805,pa_0603"},
         {"R0402", "c0603", "pa_0805", "pa_0603"}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.rule) + (test.answer ? test.answer : ""));
        // All cases run in one fixture, so the files and the window left by the previous case must
        // be replaced before the next one.
        Reset();
        Open();
        const QString rule = QString::fromLatin1(test.rule);
        (rule == "Yes" ? window->optYes : rule == "No" ? window->optNo : window->optAsk)->click();
        if (test.answer)
        {
            const char* answer = test.answer;
            // The answer has to be waiting before the export starts, because the question appears
            // inside the button's click.
            services.dialogs.Act([answer](gui::Form& box) { PressBoxButton(box, answer); });
        }
        ExportAllOfDefaultToLine();
        EXPECT_EQ(DatabaseCalls(), test.calls);
        EXPECT_EQ(files[kLine], test.line);
        if (test.answer)
        {
            // An ASSERT, because the lines below index the first box. One box is right: the two
            // paste types are not in the destination and raise no question.
            ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
            EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, QStringLiteral("Confirm Overwrite"));
            EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
                      QStringLiteral("Do you wish to overwrite device type r0402 in the "
                                     "destination database?"));
        }
        // The source stays loaded until the window closes, then the
        // template goes back to its own database.
        EXPECT_EQ(loadedName, kDefault);
    }
}

TEST_F(ExportDeviceTypes, CancelInTheQuestionExportsNothingAndDiscardsTheDeletionsAtOnce)
{
    // The default database lists pa_0805, pa_0603, r0402. The first is absent here, so the
    // questions come for pa_0603, answered Yes, and then for r0402, answered Cancel.
    files[kLine] = {"R0402", "PA_0603"};
    Open();
    window->optAsk->click();
    // Yes for the first type the destination holds, Cancel for the second.
    services.dialogs.Act([](gui::Form& box) { PressBoxButton(box, "Yes"); });
    services.dialogs.Act([](gui::Form& box) { PressBoxButton(box, "Cancel"); });
    ExportAllOfDefaultToLine();
    // There is no Commit between the deletion and the mapping, so loading the source drops the
    // changed copy and PA_0603 survives in the file.
    EXPECT_EQ(DatabaseCalls(),
              (QStringList{"Map cad/line2.dat", "Delete pa_0603", "Map data/dizovid.dat"}));
    EXPECT_EQ(files[kLine], (QStringList{"R0402", "PA_0603"}));
    EXPECT_EQ(loadedName, kDefault);

    // The destination is the template's own database: the source is loaded
    // first, so that the destination is read again from its file.
    files[kDefault] = {"pa_0805", "r0402", "pa_0603"};
    ChooseSource(kLine);
    ChooseDestination(kDefault);
    services.dialogs.Act([](gui::Form& box) { PressBoxButton(box, "Yes"); });
    services.dialogs.Act([](gui::Form& box) { PressBoxButton(box, "Cancel"); });
    window->cmdSelectAll->click();
    engine.ClearCalls();
    window->cmdExport->click();
    EXPECT_EQ(DatabaseCalls(), (QStringList{"Map data/dizovid.dat", "Delete R0402",
                                            "Map cad/line2.dat", "Map data/dizovid.dat"}));
    EXPECT_EQ(loadedName, kDefault);
    // Deleting R0402 had left the loaded copy as {pa_0805, pa_0603}. Mapping the default database
    // directly would have done nothing, as it was the loaded one; the detour over the line
    // database brings r0402 back.
    EXPECT_EQ(loaded, (QStringList{"pa_0805", "r0402", "pa_0603"}));
}

TEST_F(ExportDeviceTypes, NoTypeLeftMapsBackAtOnceAndClosingMapsBackToo)
{
    // Holds every type of the default database, one in another case, so under the "No" rule
    // nothing remains to export: no commit, no export and no message, just the way back to the
    // source.
    files[kSpare] = {"pa_0805", "PA_0603", "r0402"};
    Open();
    ChooseDestination(kSpare);
    window->cmdSelectAll->click();
    engine.ClearCalls();
    window->cmdExport->click(); // "&No": every type is in the destination
    EXPECT_EQ(DatabaseCalls(), (QStringList{"Map cad/spare.dat", "Map data/dizovid.dat"}));
    EXPECT_TRUE(BoxPrompts().isEmpty());

    // Choosing the source loads the line database, so closing the window has a real mapping to
    // undo.
    ChooseSource(kLine);
    EXPECT_EQ(Listed(), (QStringList{"R0402", "c0603"}));
    engine.ClearCalls();
    window->Unload(gui::UnloadMode::Code);
    EXPECT_EQ(DatabaseCalls(), QStringList{"Map data/dizovid.dat"});
    EXPECT_EQ(loadedName, kDefault);
}

TEST_F(ExportDeviceTypes, ADestinationTheEngineDidNotLoadIsNeitherChangedNorExportedTo)
{
    Open();
    // Under this rule a window that carried on would delete r0402 from the source, since the
    // source is still what the engine has loaded.
    window->optYes->click();
    // Set after Open, so that just the export's mappings are refused. The fake reports no error;
    // the refusal shows only in the current database name, which stays the default one.
    refuseMapping = true;
    ExportAllOfDefaultToLine();
    EXPECT_EQ(DatabaseCalls(), (QStringList{"Map cad/line2.dat", "Map data/dizovid.dat"}));
    EXPECT_EQ(BoxPrompts(), QStringList{QStringLiteral("The destination database could not be "
                                                       "loaded. Nothing was exported.")});
    EXPECT_EQ(files[kDefault], (QStringList{"pa_0805", "pa_0603", "r0402"}));
    // The loaded copy is compared as well as the file, since a deletion without a commit would
    // show only there.
    EXPECT_EQ(loaded, files[kDefault]);
    EXPECT_EQ(window->MousePointer(), 0);
}

TEST_F(ExportDeviceTypes, TickingSelectsAndDoubleClickInvertsTheMark)
{
    Open();
    Tick(QStringLiteral("r0402"));
    gui::ListItem* selected = window->lvwDeviceTypes->SelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Key(), QStringLiteral("r0402"));
    EXPECT_EQ(frmExportDeviceTypes::GetListOfDevices(*window->lvwDeviceTypes),
              QStringList{"r0402"});
    // The handler takes no item and works on the selected one, which the tick above made r0402.
    // Two calls bring the mark back to where it began.
    window->lvwDeviceTypes_DblClick();
    EXPECT_FALSE(selected->Checked());
    window->lvwDeviceTypes_DblClick();
    EXPECT_TRUE(selected->Checked());
}

TEST_F(ExportDeviceTypes, EngineListsAreBoundedAndTakenOnce)
{
    engine.AnswersBy("IDatabase::GetListOfPossibleDatabases",
                     [](RecordedCall& call)
                     {
                         QStringList entries;
                         // 1500 different names and one repeat; the combo box must stop at the
                         // form's own limit.
                         for (int k = 0; k < 1500; ++k)
                             entries << QStringLiteral("cad/db%1.dat      1    0").arg(k);
                         entries << QStringLiteral("cad/db1.dat      1    0");
                         call.SetOutput("raDatabases", TextList(entries));
                     });
    // The second "a" and the empty name drop out while "A" stays, which leaves a, A, b in the
    // engine's order.
    loaded = {"a", "A", "a", "", "b"};
    Open();
    EXPECT_EQ(window->imgcboSourceDatabase->count(), frmExportDeviceTypes::kMostDatabases);
    // Names compared exactly, as keys; an empty name is no type.
    EXPECT_EQ(Listed(), (QStringList{"a", "A", "b"}));
}

} // namespace guitest
