// The start-up's windows and shared procedures: system-error and version
// windows, the registry class and the display parameters, window captions,
// the localised font.

#include "GuiTest.h"
#include "MainWindowFake.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/general/General.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/startup/general/Vistrel.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmSystemError.h"
#include "gui/startup/windows/frmVersionErr.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QLabel>

using namespace gui;
using guitest::GuiTest;
using guitest::Out;
using guitest::OutI4;

namespace
{

class StartupWindows : public GuiTest
{
protected:
    // Merges registry text into the store that CRegistry and Vistrel read. A later import adds to
    // the earlier ones and replaces only the values it names, which lets a test build up its keys
    // in stages.
    void Import(const char* text)
    {
        std::string problem;
        // ASSERT leaves only this helper, not the test that called it; a test goes on after a
        // failed import.
        ASSERT_EQ(kyv::registry::ImportText(text, &problem), kyv::registry::kSuccess) << problem;
    }
};

using MainWindowProbe = guitest::MainWindowFake;

TEST_F(StartupWindows, SystemErrorClosesItselfAfterTheInvalidBarcodeText)
{
    // Offset 0 selects the English texts and 10000 the French ones. The window must know the
    // message in both languages, because it is the text that makes it close by itself.
    for (int offset : {0, 10000})
    {
        languageOffset = offset;
        const QString text =
            offset == 0 ? QStringLiteral("Barcode Invalid.....Aborting Inspection")
                        : QStringLiteral("Code-barres non valide.....Inspection abandonn\u00e9e");
        frmSystemError::SetError(QStringLiteral("Inspection System"), text);
        frmSystemError& window = FormInstance<frmSystemError>();
        window.ShowModeless();
        EXPECT_TRUE(window.cmdClose->isHidden()) << offset;
        // 1999 and then 1 pin the limit at exactly 2000: the window is still loaded just before it
        // and gone when it is reached.
        services.timers.Advance(1999);
        EXPECT_TRUE(window.IsLoaded());
        services.timers.Advance(1);
        EXPECT_FALSE(window.IsLoaded()) << offset;
        // Run only after the last use of the reference, and before the next pass asks for the
        // window again.
        guitest::ProcessEvents();
    }
}

TEST_F(StartupWindows, SystemErrorIsOneWindowKeptUntilClosed)
{
    frmSystemError::SetError(QStringLiteral("General"), QStringLiteral("first"));
    frmSystemError& window = FormInstance<frmSystemError>();
    EXPECT_FALSE(window.isVisible()); // loaded, not shown
    // A second error reuses the loaded window: the address stays the same and the category is
    // replaced.
    frmSystemError::SetError(QStringLiteral("Registry"), QStringLiteral("second"));
    EXPECT_EQ(&FormInstance<frmSystemError>(), &window);
    EXPECT_EQ(window.LblCategory->text(), QStringLiteral("Registry"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("System Error"));
    EXPECT_FALSE(window.cmdClose->isHidden());
    // This text is not the invalid barcode message, so no timer closes the window and its button
    // is offered instead.
    services.timers.Advance(10000);
    EXPECT_TRUE(window.IsLoaded());
    window.cmdClose->click();
    EXPECT_FALSE(window.IsLoaded());
}

TEST_F(StartupWindows, CloseAfterTheLightingMenuTextAlsoClosesThePreferences)
{
    // A plain Form is enough here, because the registry finds forms by name.
    auto* preferences = new Form("frmPreferences");
    preferences->Load();
    // The wording matters: closing the preferments along with this window depends on this message.
    frmSystemError::SetError(QStringLiteral("Inspection System"),
                             QStringLiteral("Lighting Menu could not be loaded. The file "
                                            "'LightingControllerValues.xml' does not exist."));
    // The window was loaded but never shown; click() works on a hidden button as long as it is
    // enabled.
    FormInstance<frmSystemError>().cmdClose->click();
    EXPECT_EQ(FormRegistry::Find(QStringLiteral("frmPreferences")), nullptr);
}

TEST_F(StartupWindows, VersionWindowShowsBothVersionsAndTheProgram)
{
    // Set before the window is first asked for, since its labels are filled in while it loads.
    engineVersion = QStringLiteral("3.1.6.03.KRV");
    frmVersionErr& window = FormInstance<frmVersionErr>();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Incompatible Versions"));
    // The Fe labels describe this program, whose version is fixed in the code, and the Be label
    // repeats engineVersion. The two differ only in 02 against 03.
    EXPECT_EQ(window.lblFeVersionNo->text(), QStringLiteral("3.1.6.02.KRV"));
    EXPECT_EQ(window.lblBeVersionNo->text(), QStringLiteral("3.1.6.03.KRV"));
    EXPECT_EQ(window.lblFeLocationDes->text(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(window.cmdExit->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(window.size(), QSize(457, 381));
    EXPECT_FALSE(window.picExplanation->pixmap().isNull());
    window.cmdExit->click();
    EXPECT_FALSE(window.IsLoaded());
}

TEST_F(StartupWindows, RegistryClassOverTheSharedStore)
{
    Import("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\Users]\r\n"
           "\"LastUser\"=\"operator\"\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\Users\\zed]\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\Users\\administrator]\r\n"
           "\"AccessLevel\"=dword:00000002\r\n\r\n");
    CRegistry& registry = sharedRegistry();
    const QString users = QStringLiteral("SOFTWARE\\Kyvora\\KT-4\\Users");
    // The path in upper case and the value name in lower case both differ from the imported text,
    // so this checks that lookups ignore case.
    EXPECT_EQ(registry.QueryValue(HKEY_LOCAL_MACHINE, users.toUpper(), QStringLiteral("lastuser"),
                                  QStringLiteral("x")),
              QStringLiteral("operator"));
    // A number is returned as decimal text: dword:00000002 becomes "2".
    EXPECT_EQ(registry.QueryValue(HKEY_LOCAL_MACHINE, users + QStringLiteral("\\administrator"),
                                  QStringLiteral("AccessLevel"), QString()),
              QStringLiteral("2"));
    // The default is returned both for a missing value in an existing key and, below, for a key
    // that does not exist.
    EXPECT_EQ(registry.QueryValue(HKEY_LOCAL_MACHINE, users, QStringLiteral("Missing"),
                                  QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    EXPECT_EQ(registry.QueryValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\None"),
                                  QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
    QStringList stored; // the store's own order
    std::string name;
    // The index runs until the store reports something other than success, which marks the end of
    // the subkeys. Comparing with this list avoids assuming an order, as zed was imported before
    // administrator.
    for (std::uint32_t i = 0;
         kyv::registry::EnumerateKey(kyv::registry::Hive::LocalMachine, users.toStdString(), i,
                                     name) == kyv::registry::kSuccess;
         ++i)
        stored << QString::fromStdString(name);
    // Without this check two empty lists would also compare equal.
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(registry.SubKeys(HKEY_LOCAL_MACHINE, users), stored);

    const QString backup = QStringLiteral("SOFTWARE\\Kyvora\\KT-4\\Backup");
    // Writing to a missing key fails and leaves no key behind, so callers have to create it first.
    EXPECT_FALSE(registry.SetKeyValue(HKEY_LOCAL_MACHINE, backup, QStringLiteral("logging"),
                                      QStringLiteral("0"), REG_DWORD));
    EXPECT_FALSE(registry.RegistryKeyExists(HKEY_LOCAL_MACHINE, backup));
    // Creates the missing parents too: Backup exists afterwards although only Backup\Deeper was
    // asked for.
    registry.CreateNewKey(HKEY_LOCAL_MACHINE, backup + QStringLiteral("\\Deeper"));
    EXPECT_TRUE(registry.RegistryKeyExists(HKEY_LOCAL_MACHINE, backup));
    EXPECT_TRUE(registry.SetKeyValue(HKEY_LOCAL_MACHINE, backup, QStringLiteral("logging"),
                                     QStringLiteral("7"), REG_DWORD));
    EXPECT_TRUE(registry.SetKeyValue(HKEY_LOCAL_MACHINE, backup, QStringLiteral("backupTime"),
                                     QStringLiteral("17:00"), REG_SZ));
    // Read back from the store itself rather than through CRegistry. The text "7" was stored as
    // the number 7, and the default 0 would reveal a value that was not found.
    EXPECT_EQ(kyv::registry::ReadDWord(kyv::registry::Hive::LocalMachine, backup.toStdString(),
                                       "LOGGING", 0),
              7u);
    EXPECT_EQ(kyv::registry::ReadString(kyv::registry::Hive::LocalMachine, backup.toStdString(),
                                        "backuptime", ""),
              "17:00");
}

TEST_F(StartupWindows, DisplayParametersFromTheFrameStoreAndDisplayKeys)
{
    registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
    {
        // A Vistrel takes its values when it is constructed, so each stage of the registry needs a
        // new object. With no keys at all it holds zeros and does not throw.
        const Vistrel none;
        EXPECT_EQ(none.Width(), 0);
        EXPECT_EQ(none.Height(), 0);
        EXPECT_EQ(none.bytesPerPixel(), 0);
    }
    // "Active" names the subkey that holds the parameters, so Main leads to Display\Main. The
    // frame store below works the same way.
    Import("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\Display]\r\n\"Active\"="
           "\"Main\"\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\Display\\Main]\r\n\"ColourMode\"="
           "\"RGBPSEUDO\"\r\n\r\n");
    {
        const Vistrel noFrameStore;
        // The colour mode is already there, but without a frame store the pixel size stays 0.
        EXPECT_EQ(noFrameStore.bytesPerPixel(), 0);
    }
    Import("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\FrameStore]\r\n\"Active\"="
           "\"Euresys\"\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\FrameStore\\Euresys]\r\n"
           "\"FrameWidth\"=\"1024\"\r\n\"FrameHeight\"=\"768\"\r\n\r\n");
    const Vistrel colour;
    EXPECT_EQ(colour.Width(), 1024);
    EXPECT_EQ(colour.Height(), 768);
    // RGBPSEUDO gives 4 bytes per pixel; "rgb", imported next, gives 1.
    EXPECT_EQ(colour.bytesPerPixel(), 4);
    Import("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\Display\\Main]"
           "\r\n\"ColourMode\"=\"rgb\"\r\n\r\n");
    EXPECT_EQ(Vistrel().bytesPerPixel(), 1);
    // Replaces only the height. The other values remain valid, so the exception comes from "tall",
    // which is not a number.
    Import("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\FrameStore\\Euresys]"
           "\r\n\"FrameHeight\"=\"tall\"\r\n\r\n");
    EXPECT_THROW(Vistrel(), RuntimeError);
}

TEST_F(StartupWindows, CaptionsOfTheMainWindows)
{
    engine.ScriptNormalStart();
    // These answers come after ScriptNormalStart, so that they apply on top of the normal start.
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "PCB1")});
    engine.Returns(
        "IDatabase::GetSummaryDataOnInspections",
        {Out("repFile", "zqx007.rep"), Out("Barcode", ""), OutI4("boardsInspected", 56)});
    engine.Returns("ICalibration::GetRefPlaneVendorName", {Out("VendorName", "NO MORE VENDORS")});
    FormInstance<frmTheKT4>().theKt4 = Engine().CreateObject();
    TakeEngine();
    MainWindowProbe operatorWindow("frmOperator");
    MainWindowProbe engineerWindow("frmEngineer");
    MainWindowProbe other("frmOther");
    const auto operatorInstalled = SeamOf<OperatorWindowLink>().Install(operatorWindow);
    const auto engineerInstalled = SeamOf<EngineerWindowLink>().Install(engineerWindow);

    guiMode = 1;
    General::SetFormCaption(operatorWindow.Window(), QStringLiteral("Operator Level"));
    // The inspection count follows guiMode: 12 in mode 1 and 34 in mode 2, while mode 0 below
    // shows the 56 from the summary data. The barcode is empty, so the caption has no barcode
    // part.
    EXPECT_EQ(
        operatorWindow.Window().windowTitle(),
        QStringLiteral("Operator Level: Board - PCB1 Version: 3.1.6.02.KRV    RepFile -  zqx007.rep"
                       "    Inspection - 12"));
    // The vendor name "NO MORE VENDORS" leaves the reference plane empty. A null QString compares
    // equal to an empty one.
    EXPECT_EQ(operatorWindow.referencePlane, QString());
    EXPECT_EQ(operatorWindow.barcode, QString());

    guiMode = 2;
    General::SetFormCaption(engineerWindow.Window(), QStringLiteral("Engineer Level"));
    EXPECT_EQ(
        engineerWindow.Window().windowTitle(),
        QStringLiteral("Engineer Level: Board - PCB1    RepFile -  zqx007.rep    Inspection - 34"));
    EXPECT_EQ(engineerWindow.statusBarUpdates, 1);

    guiMode = 0;
    engine.Returns(
        "IDatabase::GetSummaryDataOnInspections",
        {Out("repFile", "zqx008.rep"), Out("Barcode", "BC123"), OutI4("boardsInspected", 56)});
    General::SetFormCaption(operatorWindow.Window(), QStringLiteral("Operator Level"));
    // The operator caption carried the version in mode 1; in mode 0 it does not.
    EXPECT_FALSE(operatorWindow.Window().windowTitle().contains(QStringLiteral("Version")));
    // This window is installed under no link, yet it still gets a full caption, now with the new
    // report file and the barcode.
    General::SetFormCaption(other.Window(), QStringLiteral("Engineer Level"));
    EXPECT_EQ(
        other.Window().windowTitle(),
        QStringLiteral("Engineer Level: Board - PCB1    RepFile -  zqx008.rep    Inspection - 56"
                       "    Barcode - BC123"));
    EXPECT_EQ(operatorWindow.barcode, QString()); // panels only with the operator window in front
}

TEST_F(StartupWindows, InitialiseDataSetsFoldersAndStartValues)
{
    installRoot = QStringLiteral("c:\\zqx\\");
    // Any value other than -1 will do: it shows that InitialiseData resets the state.
    systemState = 16;
    General::InitialiseData();
    EXPECT_EQ(cadFolder, QStringLiteral("c:\\zqx\\cad\\"));
    EXPECT_EQ(dataFolder, QStringLiteral("c:\\zqx\\data\\"));
    EXPECT_EQ(logFolder, QStringLiteral("c:\\zqx\\log\\"));
    EXPECT_EQ(repFolder, QStringLiteral("c:\\zqx\\rep\\"));
    EXPECT_EQ(imgFolder, QStringLiteral("c:\\zqx\\img\\"));
    EXPECT_EQ(systemState, -1);
    EXPECT_EQ(guiMode, 0);
    EXPECT_EQ(windowsUserName, QStringLiteral("Unknown"));
    EXPECT_TRUE(asyncRequestPending);
    EXPECT_TRUE(stageKeysActive);
    EXPECT_TRUE(guiVariantSwitch);
    // No separator is added between root and folder name, so without the trailing backslash
    // "c:\zqx" and "cad\" run together as c:\zqxcad\.
    installRoot = QStringLiteral("c:\\zqx");
    General::InitialiseData();
    EXPECT_EQ(cadFolder, QStringLiteral("c:\\zqxcad\\"));
}

TEST_F(StartupWindows, EngineerButtonsTogether)
{
    MainWindowProbe engineerWindow("frmEngineer");
    const auto installed = SeamOf<EngineerWindowLink>().Install(engineerWindow);
    const char* names[] = {"cmdInspect", "cmdRelease", "cmdPreferences", "cmdFind", "cmdRemake"};
    // Disabled first, so that the later check for enabled buttons cannot pass merely on their
    // initial state.
    General::DisableEnableEngineerButtons(false);
    for (const char* name : names)
        EXPECT_FALSE(engineerWindow.Control(name).isEnabled()) << name;
    General::DisableEnableEngineerButtons(true);
    for (const char* name : names)
        EXPECT_TRUE(engineerWindow.Control(name).isEnabled()) << name;
}

TEST_F(StartupWindows, LocalisedFontOnlyOutsideEnglish)
{
    auto* window = new Form("frmProbe");
    window->Load();
    auto* label = new QLabel(window);
    // A family and size unlike the localised font, so that any change to the label shows.
    QFont odd(QStringLiteral("Liberation Serif"));
    odd.setPointSizeF(20);
    label->setFont(odd);
    LocaliseMod::SetLocalisedFormFont(*window);
    EXPECT_EQ(label->font().pointSizeF(), 20);
    languageOffset = 10000;
    LocaliseMod::SetLocalisedFormFont(*window);
    // The localised size is set in pixels. Qt returns -1 from pixelSize() for a font sized in
    // points, so this also proves that the label's own font was replaced.
    EXPECT_EQ(label->font().pixelSize(), PointsToPixels(8));
    // Japanese text gets 9 points where French gets 8.
    EXPECT_EQ(LocaliseMod::ProperFont(QLocale(QLocale::Japanese, QLocale::Japan)).pixelSize(),
              PointsToPixels(9));
    EXPECT_EQ(LocaliseMod::ProperFont(QLocale(QLocale::French, QLocale::France)).pixelSize(),
              PointsToPixels(8));
}

TEST_F(StartupWindows, AWindowWhoseTextsAreMissingStillLoads)
{
    languageOffset = 5000; // a language without texts
    frmVersionErr& window = FormInstance<frmVersionErr>();
    EXPECT_TRUE(window.IsLoaded());
    EXPECT_TRUE(window.lblFeVersion->text().isEmpty());
    // The version number does not come from the language texts, so it appears even when the
    // captions are empty.
    EXPECT_EQ(window.lblFeVersionNo->text(), QStringLiteral("3.1.6.02.KRV"));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

} // namespace
