// The dual-file page in the preference window over the fake engine: its
// tree node, the pair it opens on, the names and counts it sends, leaving
// an invalid pair, and a save the engine does not start.

#include "BoxButtons.h"
#include "PreferencesFixture.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/preferences/dualfiles/frmPrefDualFiles.h"
#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include "Veskor/VeskorTypes.h"

#include <QPushButton>

using namespace gui;
using Pair = frmPrefDualFiles::Pair;

namespace
{

// Builds the answer the fake engine gives for the pair list: a variant holding an array of
// variants, each wrapping one record. Element i comes from pairs[i], so the positions a test
// expects on the page are the indexes in its own list. An empty list gives an array without
// elements.
kyv::com::Variant PairRecords(const std::vector<Pair>& pairs)
{
    kyv::com::SafeArray array(kyv::com::VT_VARIANT, pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        SCOMDualFileParams record{};
        record.sFirstPLXFile = kyv::com::Bstr(pairs[i].first.toStdString());
        record.sSecondPLXFile = kyv::com::Bstr(pairs[i].second.toStdString());
        // The mode travels as a plain number in Pair and is cast unchecked, so a test can also
        // hand the page a mode that has no entry in its list, such as 1.
        record.mode = static_cast<TriggerMode>(pairs[i].mode);
        record.BlockSkipCount = pairs[i].blockSkipCount;
        array.Set(i, kyv::com::Variant(ToRecord(record)));
    }
    return kyv::com::Variant(std::move(array));
}

// Unpacks a list the page sent so that it can be compared with plain numbers. A null list gives an
// empty vector, and an element that is not a VT_I4 becomes -999, so a wrong type shows up as a
// failed comparison instead of being converted.
std::vector<int> Numbers(const kyv::com::Variant* list)
{
    std::vector<int> numbers;
    if (list)
        for (const kyv::com::Variant& element : Elements(*list))
            numbers.push_back(element.Type() == kyv::com::VT_I4 ? element.GetI4() : -999);
    return numbers;
}

// Which of First, Previous, Next, Last, Delete and New are enabled, as 0/1.
QString Enabled(const frmPrefDualFiles& page)
{
    QString flags;
    // The order of this list fixes the meaning of each digit. "110011" means First and Previous
    // on, Next and Last off, Delete and New on, as on the last of several pairs.
    for (const QPushButton* button : {page.cmdFirstPair, page.cmdPreviousPair, page.cmdNextPair,
                                      page.cmdLastPair, page.cmdDeletePair, page.cmdNewDualFiles})
        flags += button->isEnabled() ? u'1' : u'0';
    return flags;
}

class DualFilesPage : public guitest::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        engineOffline = false;
        engine.Returns("IBoard::IsDualFilesEnabled", {guitest::OutBool("fEnabled", true)});
        engine.Returns("IBoard::GetBoardTemplate", {guitest::Out("boardTemplate", "loaded")});
        // The answer is built when the call arrives, not here, so a test can fill or replace
        // enginePairs after SetUp and the next page load reads the new list.
        engine.AnswersBy("IBoard::GetDualFilesStatus", [this](guitest::RecordedCall& call)
                         { call.SetOutput("DualFilesInfo", PairRecords(enginePairs)); });
    }

    // The window opened and its dual-file page shown; null when none is.
    frmPrefDualFiles* ShowPage()
    {
        // The window is opened once and then reused, so a later call in the same test only clicks
        // the node again and loads the page afresh if it had been left.
        if (!window)
            Open();
        ClickNode(QStringLiteral("Dual Files"));
        return Page();
    }

    frmPrefDualFiles* Page() const
    {
        // Searches the loaded pages by their real type, so a page that was left or has unloaded
        // itself gives null. The window must already be open.
        for (PreferencePage* page : window->LoadedPages())
            if (auto* dual = dynamic_cast<frmPrefDualFiles*>(page))
                return dual;
        return nullptr;
    }

    // The next box answered with the button of this caption; the captions of
    // the buttons it offered are kept.
    void Answer(const char* caption)
    {
        // Boxes are answered in the order of these calls, so a test queues one answer for each box
        // it expects before the click that raises the first of them.
        services.dialogs.Act(
            [this, caption](Form& box)
            {
                QStringList offered;
                // Slots without a button and hidden buttons are skipped, so the kept text holds
                // just what the user could press. The ampersand that marks the shortcut letter is
                // removed to let tests search for the bare caption.
                for (const QPushButton* button : static_cast<frmMessageBox&>(box).cmdButton)
                    if (button && !button->isHidden())
                        offered << button->text().remove(u'&');
                offeredButtons << offered.join(u'/');
                guitest::PressBoxButton(box, caption);
            });
    }

    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& shown : services.dialogs.ShownBoxes())
            prompts << shown.prompt;
        return prompts;
    }

    // Scripts a successful start of the save. A test that leaves this out exercises the refused
    // save instead.
    void EngineStartsTheSave(int requestId)
    {
        engine.Returns("IBoard::StartSetDualFilesStatus",
                       {guitest::OutI4("pnRequestId", requestId)});
    }

    // Empty until a test fills it, which is the case the page without pairs relies on.
    std::vector<Pair> enginePairs;
    QStringList offeredButtons;
};

TEST_F(DualFilesPage, TheTreeOffersThePageOnlineWhileTheEngineHasItsList)
{
    // The node is expected only with the engine on line and dual files enabled. Each of the other
    // two rows breaks one of these conditions.
    struct Case
    {
        bool offline;
        bool enabled;
        bool listed;
    };
    for (const Case c :
         {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}})
    {
        engineOffline = c.offline;
        engine.Returns("IBoard::IsDualFilesEnabled", {guitest::OutBool("fEnabled", c.enabled)});
        Open();
        EXPECT_EQ(TreeKeys().contains(QStringLiteral("Dual Files")), c.listed)
            << c.offline << c.enabled;
        if (c.listed)
        {
            EXPECT_EQ(TreeKeys().back(), QStringLiteral("Dual Files"));
            EXPECT_EQ(window->ConfigTree->Nodes().Item(QStringLiteral("Dual Files")).Text(),
                      QStringLiteral("Dual Files"));
        }
        // The tree is checked after a fresh Open in each round, so the old window is unloaded, its
        // pending events run, and the pointer is cleared before the next one.
        window->Unload();
        guitest::ProcessEvents();
        window = nullptr;
    }
}

TEST_F(DualFilesPage, OpensOnTheLastPairThatHoldsTheLoadedBoard)
{
    // "loaded" stands in the pairs at 1 and 3, once as the first name and once as the second.
    // Position 3 must win, which shows that both names are compared and that the last match
    // counts.
    enginePairs = {{"a", "b", 2, 1},
                   {"loaded", "c", 4, 0},
                   {"d", "e", 2, 2},
                   {"f", "loaded", 8, 9},
                   {"g", "h", 16, 0}};
    frmPrefDualFiles* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CurrentPosition(), 3);
    EXPECT_EQ(page->lblFirstPLXFile->text(), QStringLiteral("f"));
    EXPECT_EQ(page->lblSecondPLXFile->text(), QStringLiteral("loaded"));
    EXPECT_EQ(page->cboTriggerMode->Text(), QStringLiteral("Fixed Sequence"));
    // The shown pair carries a count of 9, but its mode is not the block skip one, so the count
    // cannot be edited.
    EXPECT_FALSE(page->ucBlockSkipCount->isEnabled());
    // Position 3 of 0 to 4 has neighbours on both sides, so all four moves are possible, and with
    // five pairs Delete is too.
    EXPECT_EQ(Enabled(*page), QStringLiteral("111111"));
    EXPECT_EQ(page->lblBlockSkipCount->text(), QStringLiteral("Block Skip Count"));
    EXPECT_EQ(page->cmdNewDualFiles->toolTip(), QStringLiteral("New"));
    // Opening alone is no change: leaving asks nothing.
    ClickNode(QStringLiteral("Interface"));
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(engine.CountOf("IBoard::StartSetDualFilesStatus"), 0);
}

TEST_F(DualFilesPage, TheShownPairsModeSelectsItsEntryExceptSensorAndTheSensorPairName)
{
    struct Case
    {
        Pair pair;
        int position;
        int count;
        QString buttons;
    };
    // Modes 2 and 16 select entries 0 and 3, while mode 1 selects none. The last row uses mode 4,
    // which is accepted for ordinary names in other tests, so there it is the first name that
    // clears the selection. With a single pair only New is enabled.
    for (const Case& c :
         {Case{{"loaded", "b", 2, 5}, 0, 5, "000001"}, Case{{"loaded", "b", 16, 5}, 3, 5, "000001"},
          Case{{"loaded", "b", 1, 0}, -1, 0, "000001"},
          Case{{"tobrunak", "loaded", 4, 0}, -1, 0, "000001"}})
    {
        enginePairs = {c.pair};
        frmPrefDualFiles* page = ShowPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->cboTriggerMode->ListIndex(), c.position) << c.pair.first.toStdString();
        EXPECT_EQ(page->ucBlockSkipCount->Value(), c.count);
        EXPECT_EQ(Enabled(*page), c.buttons);
        if (c.position < 0)
        {
            // No trigger mode on show: the pair may not be left as it is.
            Answer("OK");
            page->cmdNewDualFiles->click();
            EXPECT_EQ(Prompts().back(), QStringLiteral("Current record is invalid"));
            // New is refused while the current pair is invalid, so no second pair has been added.
            EXPECT_EQ(page->PairList().size(), 1u);
            // Leaving: the same check, the question whether to delete, and
            // (New counts as an edit) whether to save the list.
            Answer("OK");
            Answer("No");
            Answer("No");
        }
        ClickNode(QStringLiteral("Interface"));
        // The page must be gone at the end of each round, because the next ShowPage has to load it
        // again to pick up the new enginePairs.
        EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefInterface")})
            << c.pair.first.toStdString();
        // Forgets the boxes shown so far, so Prompts().back() in the next round cannot find one
        // from this round.
        services.dialogs.Clear();
    }
}

TEST_F(DualFilesPage, ChosenFilesAreSentWithoutTheirExtensionsAndCountsOnlyInBlockSkipMode)
{
    enginePairs = {{"loaded", "b", 4, 7}};
    EngineStartsTheSave(3);
    frmPrefDualFiles* page = ShowPage();
    ASSERT_NE(page, nullptr);
    page->cmdNewDualFiles->click();
    // New appends after the last pair and moves to it: from one pair at 0 to position 1.
    EXPECT_EQ(page->CurrentPosition(), 1);
    EXPECT_EQ(page->cboTriggerMode->Text(), QStringLiteral("Block Skip Failure"));
    EXPECT_EQ(Enabled(*page), QStringLiteral("110011"));

    services.files.Choose(QStringLiteral("c:\\zqx\\cad\\my.board.plx"));
    page->cmdBrowseFirstPLX->click();
    // A name with a control character is no board program: nothing taken.
    services.files.Choose(QStringLiteral("c:\\zqx\\cad\\bad\x01name.plx"));
    page->cmdBrowseSecondPLX->click();
    EXPECT_TRUE(page->lblSecondPLXFile->text().isEmpty());
    // No file chosen stands for a cancelled file dialog, which must leave the label as it was.
    services.files.Choose(std::nullopt);
    page->cmdBrowseSecondPLX->click();
    EXPECT_TRUE(page->lblSecondPLXFile->text().isEmpty());
    services.files.Choose(QStringLiteral("c:\\zqx\\cad\\other.plx"));
    page->cmdBrowseSecondPLX->click();
    // The label keeps the whole file name without its folder, while the engine later gets "my":
    // the name is cut at its first dot, not at its last.
    EXPECT_EQ(page->lblFirstPLXFile->text(), QStringLiteral("my.board.plx"));
    page->ucBlockSkipCount->SetValue(12);

    const auto& requests = services.files.OpenRequests();
    // One request for the first file and three for the second; the refused and the cancelled
    // choice count as well.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].initialFolder, QStringLiteral("c:\\zqx\\cad"));
    EXPECT_EQ(requests[0].filter, QStringLiteral("All PLX Files (*.*)|*.*|plx Files(*.plx)|*.plx"));
    // The filter has two entries and the index counts from one, so 2 preselects the *.plx entry.
    EXPECT_EQ(requests[0].filterIndex, 2);

    Answer("Yes");
    ClickNode(QStringLiteral("Interface"));
    EXPECT_EQ(Prompts(), QStringList{TextOrEmpty(1560)});
    EXPECT_EQ(services.dialogs.ShownBoxes().front().title, TextOrEmpty(1561));
    ASSERT_EQ(offeredButtons.size(), 1);
    EXPECT_TRUE(offeredButtons.front().contains(QStringLiteral("Cancel")));
    const auto sent = engine.CallsOf("IBoard::StartSetDualFilesStatus");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Texts(*sent[0].Input("pFirst")),
              (QStringList{QStringLiteral("loaded"), QStringLiteral("my")}));
    EXPECT_EQ(Texts(*sent[0].Input("pSecond")),
              (QStringList{QStringLiteral("b"), QStringLiteral("other")}));
    EXPECT_EQ(Numbers(sent[0].Input("pTrigger")), (std::vector<int>{4, 2}));
    // The first pair has a count of 7 but mode 4, so 0 is sent for it. The new pair has mode 2 and
    // sends its 12.
    EXPECT_EQ(Numbers(sent[0].Input("pBlocks")), (std::vector<int>{0, 12}));
    EXPECT_EQ(Page(), nullptr);
}

TEST_F(DualFilesPage, LeavingAnInvalidPairAsksToDeleteItAndTheCloseStillAsksToSave)
{
    enginePairs = {{"loaded", "b", 2, 3}};
    EngineStartsTheSave(1);
    frmPrefDualFiles* page = ShowPage();
    ASSERT_NE(page, nullptr);
    page->cmdNewDualFiles->click();
    Answer("OK");
    page->cmdFirstPair->click();
    // The move to the first pair is refused because the new pair is still blank, so the position
    // stays at 1.
    EXPECT_EQ(page->CurrentPosition(), 1);

    // Another page: the pair is deleted on Yes, the edited list is offered
    // for saving, No saves nothing, and the switch goes ahead.
    Answer("OK");
    Answer("Yes");
    Answer("No");
    ClickNode(QStringLiteral("Interface"));
    EXPECT_EQ(Prompts(),
              (QStringList{QStringLiteral("Current record is invalid"),
                           QStringLiteral("Current record is invalid"),
                           QStringLiteral("Delete the current record ?"), TextOrEmpty(1560)}));
    EXPECT_EQ(engine.CountOf("IBoard::StartSetDualFilesStatus"), 0);
    EXPECT_EQ(Page(), nullptr);
    EXPECT_EQ(window->CurrentPageKey(), QStringLiteral("Interface"));

    // The engineering window closing: No to the deletion, then the save
    // question without Cancel; the blank pair is not sent.
    services.dialogs.Clear();
    offeredButtons.clear();
    page = ShowPage();
    ASSERT_NE(page, nullptr);
    page->cmdNewDualFiles->click();
    // Must be set before Unload, since it is what takes Cancel out of the save question.
    quitRequested = true;
    Answer("OK");
    Answer("No");
    Answer("Yes");
    EXPECT_TRUE(window->Unload());
    EXPECT_EQ(Prompts(),
              (QStringList{QStringLiteral("Current record is invalid"),
                           QStringLiteral("Delete the current record ?"), TextOrEmpty(1560)}));
    ASSERT_FALSE(offeredButtons.isEmpty());
    EXPECT_FALSE(offeredButtons.back().contains(QStringLiteral("Cancel")));
    const auto sent = engine.CallsOf("IBoard::StartSetDualFilesStatus");
    // Calls are never cleared in this test, so a count of one also confirms that the earlier No
    // sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Texts(*sent[0].Input("pFirst")), QStringList{QStringLiteral("loaded")});
    EXPECT_EQ(Numbers(sent[0].Input("pBlocks")), std::vector<int>{3});
}

TEST_F(DualFilesPage, LeavingOnAnInvalidPairStillOffersTheOtherPairsEdits)
{
    enginePairs = {{"loaded", "b", 4, 7}};
    EngineStartsTheSave(3);
    frmPrefDualFiles* page = ShowPage();
    ASSERT_NE(page, nullptr);
    page->cmdNewDualFiles->click();
    ASSERT_EQ(page->CurrentPosition(), 1);

    // Cancel at the save question: the page stays with its edits.
    Answer("OK");
    // No keeps the blank pair in the list, so the second attempt to leave meets the same check
    // again.
    Answer("No");
    Answer("Cancel");
    ClickNode(QStringLiteral("Interface"));
    EXPECT_NE(Page(), nullptr);
    EXPECT_EQ(engine.CountOf("IBoard::StartSetDualFilesStatus"), 0);
    ASSERT_FALSE(offeredButtons.isEmpty());
    EXPECT_TRUE(offeredButtons.back().contains(QStringLiteral("Cancel")));

    // Yes: the edited pair reaches the engine, the blank one does not.
    Answer("OK");
    Answer("Yes");
    Answer("Yes");
    ClickNode(QStringLiteral("Interface"));
    const auto sent = engine.CallsOf("IBoard::StartSetDualFilesStatus");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Texts(*sent[0].Input("pFirst")), QStringList{QStringLiteral("loaded")});
    EXPECT_EQ(Page(), nullptr);
}

TEST_F(DualFilesPage, ASaveTheEngineDoesNotStartKeepsThePageAndItsEdits)
{
    enginePairs = {{"loaded", "b", 2, 3}, {"c", "d", 4, 0}};
    frmPrefDualFiles* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // The page opened on pair 0, the one holding "loaded", so entry 3 changes that pair from mode
    // 2 to 16.
    page->cboTriggerMode->SetListIndex(3);

    // No request started (id -1, the machine not waiting for a board).
    Answer("Yes");
    Answer("OK");
    ClickNode(QStringLiteral("Interface"));
    EXPECT_EQ(engine.CountOf("IBoard::StartSetDualFilesStatus"), 1);
    // The same page object must still be there, as a page loaded again would have lost the edit.
    ASSERT_EQ(Page(), page);
    EXPECT_TRUE(Prompts().back().startsWith(QStringLiteral("The dual files were not saved")));
    // The click had moved to Interface, so the tree has to go back to the node of the page that
    // stayed.
    EXPECT_EQ(window->ConfigTree->SelectedItem()->Key(), QStringLiteral("Dual Files"));
    EXPECT_EQ(page->PairList().front().mode, kyvDualLane);
    EXPECT_EQ(page->cboTriggerMode->ListIndex(), 3);

    // Once the engine starts it, the page goes.
    EngineStartsTheSave(4);
    Answer("Yes");
    ClickNode(QStringLiteral("Interface"));
    EXPECT_EQ(Page(), nullptr);
    const auto sent = engine.CallsOf("IBoard::StartSetDualFilesStatus");
    ASSERT_EQ(sent.size(), 2u);
    // The second call is the retry, and it still carries the edited 16 beside the untouched 4.
    EXPECT_EQ(Numbers(sent[1].Input("pTrigger")), (std::vector<int>{16, 4}));
}

TEST_F(DualFilesPage, WithoutPairsThePageUnloadsItself)
{
    // enginePairs is left empty, so the page closes during its own load and ShowPage finds
    // nothing.
    frmPrefDualFiles* page = ShowPage();
    EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(PageNames().isEmpty());
    EXPECT_TRUE(Prompts().isEmpty());
}

} // namespace
