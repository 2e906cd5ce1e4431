// The message pipe in process: the engine's questions in the GUI's message
// box, their answers back to the engine, list questions and notices.

#include "GuiTest.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/pipe/CMessagePipe.h"

#include <QPointer>
#include <QTest>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Fixture that raises engine message events and collects the answers the pipe sends back, so each
// test covers the way from question to response.
class MessagePipe : public GuiTest
{
protected:
    // The pipe is initialised after the base set-up, and before any event is raised, because it
    // has to be connected to the fake engine to receive one.
    void SetUp() override
    {
        GuiTest::SetUp();
        pipe.Initialise();
    }
    // Raises the engine's event and then processes pending events, so the pipe's handling is done
    // when this returns and callers can check the answers at once. The flag is converted
    // explicitly because VARIANT_TRUE is -1, not 1.
    void Ask(int type, int style, bool asynchronous, int displayTime, const char* text,
             const char* information = "", int icon = 0)
    {
        engine.Events().EvGeneralMessage(static_cast<::MessageType>(type),
                                         static_cast<::MessageStyle>(style),
                                         asynchronous ? VARIANT_TRUE : VARIANT_FALSE, displayTime,
                                         kyv::com::Bstr(text), icon, kyv::com::Bstr(information));
        guitest::ProcessEvents();
    }
    // Answers in the order they were sent. They add up over all the questions of a test, so a
    // later question is checked with back().
    std::vector<int> Responses() const
    {
        std::vector<int> answers;
        for (const auto& call : engine.CallsOf("IKT4::MessagePipeResponse"))
            answers.push_back(call.Input("response")->GetI4());
        return answers;
    }
    CMessagePipe pipe;
};

// Each number between two "~~" marks is replaced by its text and the rest is kept, so the path
// between 1512 and 1513 survives. An id without a text, such as 5, or one that is not a number
// stays as it is, marks included.
TEST(MessagePipeTexts, StringIdsBetweenMarksBecomeTheirTexts)
{
    guitest::EnsureApplication();
    languageOffset = 0;
    EXPECT_EQ(CMessagePipe::ReplaceStringIds(QStringLiteral("~~1500~~ /x?")),
              QStringLiteral("Do you want to overwrite  /x?"));
    EXPECT_EQ(
        CMessagePipe::ReplaceStringIds(QStringLiteral("~~1512~~c:\\tmp~~1513~~")),
        QStringLiteral("Could not create the directory \"c:\\tmp. Package will not be loaded."));
    EXPECT_EQ(CMessagePipe::ReplaceStringIds(QStringLiteral("~~5~~ and ~~x~~")),
              QStringLiteral("~~5~~ and ~~x~~"));
    // The offset selects the language: the same id 1500 now gives the French text.
    languageOffset = 10000;
    EXPECT_EQ(CMessagePipe::ReplaceStringIds(QStringLiteral("~~1500~~")),
              QStringLiteral("Voulez-vous remplacer "));
    // The offset is a global, so it is put back for the tests that run after this one.
    languageOffset = 0;
}

// The flags combine a button number, an icon and extra bits: yes, no and cancel is 3, the question
// icon is 0x20, together 0x23. OK has button number 0, so only the icon is left. Answers use the
// Windows button numbers, such as 6 for Yes, and 0 means that no button was chosen.
TEST(MessagePipeTexts, TypesStylesAndAnswers)
{
    EXPECT_EQ(CMessagePipe::BoxFlags(kyvMsgYesNoCancel, kyvMsgQuestion, false), 3 | 0x20);
    EXPECT_EQ(CMessagePipe::BoxFlags(kyvMsgOK, kyvMsgCritical, false), 0x10);
    EXPECT_EQ(CMessagePipe::BoxFlags(kyvMsgRetryCancel, kyvMsgExclamation, true),
              5 | 0x30 | 0x800000);
    EXPECT_EQ(CMessagePipe::BoxFlags(kyvMsgNone, kyvMsgInformation, true),
              0x1000000 | 0x40 | 0x800000);
    EXPECT_EQ(CMessagePipe::BoxFlags(kyvMsgOKCancel, kyvMsgCustom, false), 1 | 0x2000000);
    EXPECT_EQ(CMessagePipe::ResponseOf(6), kyvMsgRespYes);
    EXPECT_EQ(CMessagePipe::ResponseOf(7), kyvMsgRespNo);
    EXPECT_EQ(CMessagePipe::ResponseOf(1), kyvMsgRespOK);
    EXPECT_EQ(CMessagePipe::ResponseOf(2), kyvMsgRespCancel);
    EXPECT_EQ(CMessagePipe::ResponseOf(4), kyvMsgRespRetry);
    EXPECT_EQ(CMessagePipe::ResponseOf(0), kyvMsgRespError);
}

TEST_F(MessagePipe, QuestionsAreShownAndAnswered)
{
    QString prompt, second;
    QStringList buttons;
    // The action is registered before the question is asked, because it has to run while the box
    // is open. It copies the texts out, so the checks below do not touch the box.
    services.dialogs.Act(
        [&](Form& form)
        {
            auto& box = static_cast<frmMessageBox&>(form);
            prompt = box.lblPrompt->text();
            second = box.lblPrompt2->text();
            // Buttons the question does not use are only hidden, so they are skipped to get what
            // the user sees.
            for (const QPushButton* button : box.cmdButton)
                if (!button->isHidden())
                    buttons << button->text();
            // Answers through the letter marked in "&Yes", which also tests the keyboard handling.
            QTest::keyClick(&box, 'y');
        });
    // Prompt and information text each carry an id, since both must go through the replacement.
    Ask(kyvMsgYesNoCancel, kyvMsgQuestion, false, -1, "~~1500~~ /x?", "~~1512~~");
    EXPECT_EQ(prompt, QStringLiteral("Do you want to overwrite  /x?"));
    EXPECT_EQ(second, QStringLiteral("Could not create the directory \""));
    EXPECT_EQ(buttons, (QStringList{"&Yes", "&No", "Cancel"}));
    EXPECT_EQ(Responses(), (std::vector<int>{kyvMsgRespYes}));

    Ask(kyvMsgOK, kyvMsgCritical, false, 3000, "Timed");
    services.timers.Advance(0);
    EXPECT_EQ(Responses().back(), kyvMsgRespError); // closed without a choice by the script
}

TEST_F(MessagePipe, AsynchronousNoticesAreNotAnswered)
{
    Ask(kyvMsgNone, kyvMsgExclamation, true, 5000, "~~1510~~");
    // The notice unloads itself and is deleted once it has timed out.
    QPointer<frmMessageBox> notice;
    // The notice is looked up among the loaded forms because no call hands it out. The object name
    // is checked before the cast.
    for (Form* form : FormRegistry::Loaded())
        if (form->objectName() == QLatin1String("frmMessageBox"))
            notice = static_cast<frmMessageBox*>(form);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->lblPrompt->text(),
              QStringLiteral("Warning: XY Table Software Limits not Set:  XY Table Speed reduced"));
    services.timers.Advance(5000);
    guitest::ProcessEvents();
    // The QPointer becomes null when the form is deleted, so both outcomes can be tested without
    // touching a deleted object.
    EXPECT_TRUE(notice.isNull() || !notice->IsLoaded());
    EXPECT_TRUE(Responses().empty());
}

// A text of the form "#a#b##" is a list and not a prompt. The entries go to the selection window,
// and the chosen index returns through MessagePipeBigResponse instead of the usual response.
TEST_F(MessagePipe, ListQuestionsGoToTheReportSelection)
{
    Ask(kyvMsgOK, kyvMsgInformation, false, -1, "#zqx001.rep#zqx002.rep##");
    struct Selection final : ReportSelectionLink
    {
        std::optional<int> RepNumberSelect(const QStringList& items) override
        {
            asked = items;
            return 1;
        }
        QStringList asked;
    } selection;
    // The returned object is kept in a variable so that it lives until the test ends.
    const auto installed = SeamOf<ReportSelectionLink>().Install(selection);
    const QStringList& asked = selection.asked;
    Ask(kyvMsgOK, kyvMsgInformation, false, -1, "#zqx001.rep#zqx002.rep##");
    // The leading mark and the closing double mark must not produce empty entries, which would
    // shift the index.
    EXPECT_EQ(asked, (QStringList{"zqx001.rep", "zqx002.rep"}));
    std::vector<int> big;
    for (const auto& call : engine.CallsOf("IKT4::MessagePipeBigResponse"))
        big.push_back(call.Input("iResponse")->GetI4());
    // The first question was asked before the link was installed and gets -1. The second returns
    // the link's 1 unchanged.
    EXPECT_EQ(big, (std::vector<int>{-1, 1})); // without the window: no entry selected
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

// The text "BoardLoaded" is a signal and not a message: it reaches the link once and shows no box,
// but is still answered with OK.
TEST_F(MessagePipe, BoardLoadedRefreshesTheEngineerWindow)
{
    struct Refresh final : BoardLoadedLink
    {
        void BoardLoaded() override { ++refreshed; }
        int refreshed = 0;
    } refresh;
    const auto installed = SeamOf<BoardLoadedLink>().Install(refresh);
    Ask(kyvMsgOK, kyvMsgInformation, false, -1, "BoardLoaded");
    EXPECT_EQ(refresh.refreshed, 1);
    EXPECT_EQ(Responses(), (std::vector<int>{kyvMsgRespOK}));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

} // namespace
