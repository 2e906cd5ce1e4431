// The engine's list questions through the message pipe and the rep number
// window: the entries as listed, the row answered by a double click, OK
// without a row, Esc, another window taking the focus, and a fresh start at
// every question.

#include "GuiTest.h"

#include "gui/results/links/ResultsFeature.h"
#include "gui/results/repnumber/frmRepNumberSelect.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/pipe/CMessagePipe.h"

#include <QApplication>
#include <QTest>

using namespace gui;

namespace
{

// Raises the engine's general message event with a list text and checks the number the message
// pipe sends back. Ask hands the dialog service an action, raises the event and returns the
// responses recorded so far; the action plays the user while the window is open. A chosen row is
// answered by its index from 0, and leaving without a choice by -1. The feature has to be
// installed before the pipe is initialised. The window stays loaded after an answer, so one
// instance can meet several questions and TearDown has to unload it.
class RepNumberSelect : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        feature = InstallResultsFeature();
        pipe.Initialise();
    }
    void TearDown() override
    {
        if (frmRepNumberSelect* window = LoadedInstance<frmRepNumberSelect>())
            window->Unload(UnloadMode::Code);
        feature.clear();
        GuiTest::TearDown();
    }
    // A list question whose window is handled by the action; the answers
    // the engine got so far.
    std::vector<int> Ask(const char* text, std::function<void(frmRepNumberSelect&)> action)
    {
        // Set before the event is raised, because the window opens in the course of it. The cast
        // is to a reference, so any other form throws std::bad_cast instead of being handled
        // wrongly.
        services.dialogs.Act([action](Form& form)
                             { action(dynamic_cast<frmRepNumberSelect&>(form)); });
        engine.Events().EvGeneralMessage(kyvMsgOK, kyvMsgInformation, VARIANT_FALSE, -1,
                                         kyv::com::Bstr(text), 0, kyv::com::Bstr(""));
        guitest::ProcessEvents();
        std::vector<int> answers;
        // The engine keeps every call of the test, so the answers to earlier questions come first
        // in this list.
        for (const auto& call : engine.CallsOf("IKT4::MessagePipeBigResponse"))
            answers.push_back(call.Input("iResponse")->GetI4());
        return answers;
    }
    static QStringList Entries(const frmRepNumberSelect& window)
    {
        QStringList entries;
        for (int row = 0; row < window.List1->count(); ++row)
            entries << window.List1->item(row)->text();
        return entries;
    }
    static void DoubleClickRow(frmRepNumberSelect& window, int row)
    {
        QListWidgetItem* item = window.List1->item(row);
        const QPoint centre = window.List1->visualItemRect(item).center();
        // A real double click begins with an ordinary press and release, so one is sent before the
        // double click event.
        QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(window.List1->viewport(), Qt::LeftButton, {}, centre);
    }

    std::vector<SeamInstallation> feature;
    CMessagePipe pipe;
};

TEST_F(RepNumberSelect, DoubleClickOnTheThirdOfThreeEntriesAnswersTwo)
{
    QStringList listed;
    bool hidden = false;
    // The empty part between the two neighbouring marks makes no entry, so "c" is row 2 and not
    // row 3.
    const std::vector<int> answers = Ask("#a##b#c",
                                         [&](frmRepNumberSelect& window)
                                         {
                                             // The entries and the visibility are read inside the
                                             // action, while the question is still being handled.
                                             listed = Entries(window);
                                             DoubleClickRow(window, 2);
                                             hidden = !window.isVisible();
                                         });
    EXPECT_EQ(listed, (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(answers, (std::vector<int>{2}));
    ASSERT_NE(LoadedInstance<frmRepNumberSelect>(), nullptr); // stays loaded
    EXPECT_EQ(LoadedInstance<frmRepNumberSelect>()->windowTitle(),
              QStringLiteral("Select a Rep Number"));
}

TEST_F(RepNumberSelect, NoChoiceAnswersMinusOneAndTheNextQuestionStartsAfresh)
{
    Ask("#x#y", [](frmRepNumberSelect& window) { window.OKButton->click(); });
    Ask("#x#y", [](frmRepNumberSelect& window) { QTest::keyClick(window.List1, Qt::Key_Escape); });
    // A row chosen by keyboard and Enter is answered.
    Ask("#x#y",
        [](frmRepNumberSelect& window)
        {
            window.List1->setCurrentRow(1);
            window.OKButton->click();
        });
    // The earlier choice does not leak into the next question.
    const std::vector<int> answers =
        Ask("#p#q", [](frmRepNumberSelect& window) { window.OKButton->click(); });
    // One answer per question in order: OK without a row, Esc, row 1, and OK again, where a row
    // kept from the third question would have given 1.
    EXPECT_EQ(answers, (std::vector<int>{-1, -1, 1, -1}));
}

TEST_F(RepNumberSelect, AnotherWindowOfTheProgramTakingTheFocusCancels)
{
    Form other("frmOther");
    const std::vector<int> answers = Ask("#a#b",
                                         [&](frmRepNumberSelect& window)
                                         {
                                             // A row is selected first, so the -1 below shows that
                                             // losing the focus cancels even with a choice made.
                                             window.List1->setCurrentRow(1);
                                             window.activateWindow();
                                             // The window has to be the active one before the
                                             // other form takes over, or there would be no focus
                                             // to lose.
                                             QApplication::setActiveWindow(&window);
                                             other.show();
                                             QApplication::setActiveWindow(&other);
                                             guitest::ProcessEvents();
                                         });
    EXPECT_EQ(answers, (std::vector<int>{-1}));
    // Cancelling hides the window but leaves it loaded, so the instance can still be looked up
    // here.
    EXPECT_FALSE(LoadedInstance<frmRepNumberSelect>()->isVisible());
}

} // namespace
