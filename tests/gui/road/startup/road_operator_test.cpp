// The operator's road on the virtual machine: the task chooser's operator
// button opens the operator screen, a board arrives and stops for the
// operator's decision, the screen's fail list holds exactly the defects the
// synthesiser planted, and Next and Previous walk them.

#include "RoadFixture.h"

#include "gui/operator/dialogs/frmEmStopDialog.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/operator/windows/resOperator.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kHeldBoardGuardMs = 600000;
// The French table's offset of the captions' text ids.
constexpr int kFrenchOffset = 10000;
// A deposit's outline in the results drawing is longer than this.
constexpr int kFailureRun = 4;

// The longest run along a line of pixels of one of the colours (RGB).
int LongestRun(const QImage& image, const std::set<QRgb>& colours)
{
    int longest = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        int run = 0;
        for (int x = 0; x < image.width(); ++x)
        {
            run = colours.count(image.pixel(x, y) & 0xFFFFFF) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

TEST_F(Road, TheOperatorWalksThePlantedDefects)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    // Action on failure for operators (the screen tells the engine at load).
    const QString settings = registryRoot + QStringLiteral("KT-4\\GUISettings");
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, settings);
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, settings,
                                 QStringLiteral("NoActionOnFailureForOperators"),
                                 QStringLiteral("false"), 1);

    frmTaskchooser* chooser = LoadedInstance<frmTaskchooser>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->cmdGotoOperatorLevel->isEnabled());
    chooser->cmdGotoOperatorLevel->click();
    // What the user was shown, and the engine methods it answered unbuilt.
    const auto boxes = [this]
    {
        QStringList prompts;
        for (const auto& shown : dialogs.ShownBoxes())
            prompts.append(shown.name + u':' + shown.prompt);
        const QDir logs(qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/log"));
        for (const QString& name : logs.entryList(QDir::Files))
        {
            QFile log(logs.filePath(name));
            if (log.open(QIODevice::ReadOnly))
                for (const QString& line : QString::fromLatin1(log.readAll()).split(u'\n'))
                    if (line.contains(QStringLiteral("not built")))
                        prompts.append(line.trimmed());
        }
        return prompts.join(u'\n').toStdString();
    };
    frmOperator* screen = LoadedInstance<frmOperator>();
    ASSERT_NE(screen, nullptr) << boxes();
    EXPECT_EQ(guiMode, 1);

    // The board arrives: the machine starts the inspection over the bus.
    const std::shared_ptr<EngineObject> beside = Engine().CreateObject();
    std::int32_t requestId = -1;
    ASSERT_GE(beside->Interfaces().kt4->StartInspectBoard(&requestId), 0);
    ASSERT_TRUE(WaitUntil([] { return operatorInAOF; }, kHeldBoardGuardMs))
        << "the board did not stop for the operator " << boxes();
    EXPECT_EQ(systemState, kyvErrorOnBoard);
    EXPECT_EQ(systemCause, kyvActionOnFailure);

    std::set<QString> planted;
    for (const auto& [location, kind] : truth)
        if (kind != QLatin1String("clean"))
            planted.insert(location);
    const QListWidget* failList = FailList();
    ASSERT_NE(failList, nullptr);
    std::set<QString> listed;
    for (int i = 0; i < failList->count(); ++i)
        listed.insert(LocationOfEntry(failList->item(i)->text()));
    EXPECT_EQ(listed, planted);
    EXPECT_EQ(failList->count(), static_cast<int>(planted.size()));

    // Next walks every failure with its position and the engine's record of
    // it (the panel shows area and volume in percent of the per mille the
    // record holds); Previous comes back. Each step inspects the location's
    // saved image again, which must leave the board's records as they were.
    const std::map<QString, guitest::EngineRecord> records = guitest::EngineRecords();
    const auto checkPanel = [&](int i)
    {
        const QString location = LocationOfEntry(failList->item(i)->text());
        EXPECT_EQ(failList->currentRow(), i);
        EXPECT_EQ(screen->DepositName->Caption(), location);
        EXPECT_EQ(screen->ErrorCount->Caption(),
                  QStringLiteral("%1 of %2").arg(i + 1).arg(failList->count()));
        EXPECT_EQ(currentFailLocation, location);
        const auto record = records.find(location);
        ASSERT_NE(record, records.end()) << location.toStdString();
        const guitest::EngineRecord& engine = record->second;
        EXPECT_EQ(screen->HeightMeasuredValue->Caption(), QString::number(engine.height))
            << location.toStdString();
        EXPECT_EQ(screen->AreaMeasuredValue->Caption(), QString::number(engine.area / 10))
            << location.toStdString();
        EXPECT_EQ(screen->VolumeMeasuredValue->Caption(), QString::number(engine.volume / 10))
            << location.toStdString();
        // Each measured field coloured as the record's failed checks say.
        const std::map<QString, std::uint32_t> coloured = guitest::FailureColours(engine.errorText);
        EXPECT_FALSE(coloured.empty())
            << location.toStdString() << " " << engine.errorText.toStdString();
        const std::map<QString, const Panel3D*> measured = {
            {QStringLiteral("HeightMeasuredValue"), screen->HeightMeasuredValue},
            {QStringLiteral("AreaMeasuredValue"), screen->AreaMeasuredValue},
            {QStringLiteral("VolumeMeasuredValue"), screen->VolumeMeasuredValue},
            {QStringLiteral("XMeasuredValue"), screen->XMeasuredValue},
            {QStringLiteral("YMeasuredValue"), screen->YMeasuredValue},
            {QStringLiteral("BridgingMeasuredValue"), screen->BridgingMeasuredValue}};
        for (const auto& [name, panel] : measured)
        {
            const auto colour = coloured.find(name);
            EXPECT_EQ(panel->BackColour(), colour != coloured.end() ? colour->second : kButtonFace)
                << location.toStdString() << " " << name.toStdString() << " "
                << engine.errorText.toStdString();
        }
    };
    checkPanel(0);
    EXPECT_EQ(failList->currentRow(), 0);
    for (int i = 1; i < failList->count(); ++i)
    {
        screen->cmdNext->click();
        checkPanel(i);
    }
    EXPECT_FALSE(screen->cmdNext->isEnabled());
    for (int i = failList->count() - 2; i >= 0; --i)
        screen->cmdPrevious->click();
    checkPanel(0);
    EXPECT_FALSE(screen->cmdPrevious->isEnabled());
    // The image mode inspected each failure's saved error image again (the
    // profile saves them): the board's records are as they were.
    const QDir errorImages(qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/img/Raw"));
    EXPECT_EQ(errorImages.entryList({QStringLiteral("E_*.pgm")}, QDir::Files).size(),
              static_cast<qsizetype>(planted.size()));
    EXPECT_EQ(guitest::EngineRecords(), records);

    // The display area during the decision, as shown (from the X screen
    // under Xvfb, where no window manager minimises the login in front):
    // the results button has the engine draw the board's results, the
    // failures in the error colours it reads from the GUI settings (as the
    // GUI read them at its start).
    screen->raise();
    screen->cmdResults->click();
    QTest::qWait(500);
    const QImage display = guitest::Grabbed(*screen->picMainDisplay);
    ASSERT_FALSE(display.isNull()) << "the display is not wholly on the screen";
    EXPECT_TRUE(guitest::NotBlank(display));
    std::set<QRgb> failureColours;
    for (const std::uint32_t colour : errorColours)
        failureColours.insert(FromVbColour(colour).rgb() & 0xFFFFFF);
    EXPECT_GT(LongestRun(display, failureColours), kFailureRun)
        << "no failure colour in the display area";

    // For review: the screen during the decision in English and French.
    EXPECT_TRUE(guitest::SaveGrab(*screen, QStringLiteral("operator-decision-en")));
    // The caption procedures read their texts in the program's language.
    const int english = languageOffset;
    languageOffset = kFrenchOffset;
    resOperator::Resources_frmOperator(*screen, languageOffset);
    QTest::qWait(100);
    EXPECT_NE(screen->ErrorCountLabel->text(), QStringLiteral("Error Count"));
    EXPECT_TRUE(guitest::SaveGrab(*screen, QStringLiteral("operator-decision-fr")));
    languageOffset = english;
    resOperator::Resources_frmOperator(*screen, languageOffset);

    // The board leaves and the screen clears.
    EXPECT_GE(beside->Interfaces().actionOnFailure->ReleaseBoard(), 0);
    EXPECT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, kHeldBoardGuardMs));
    EXPECT_FALSE(operatorInAOF);

    // For review: the emergency-stop dialog over the screen, as the state
    // handler shows it.
    frmEmStopDialog& emergency = FormInstance<frmEmStopDialog>();
    emergency.SetCause(kyvLowPressure);
    emergency.ShowModeless();
    QTest::qWait(200);
    EXPECT_TRUE(guitest::SaveGrab(emergency, QStringLiteral("emergency-stop")));
    emergency.Unload();
}
