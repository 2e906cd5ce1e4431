// The defect priority and automatic bridging pages on the fake engine: the
// loaded order shown with the other choices disabled, a list of another
// length shown empty, the order sent only after Reset and a full choice;
// the bridging values as stored, Defaults, and what leaving sends.

#include "PreferencesFixture.h"

#include "gui/preferences/bridging/frmPrefAutoBridging.h"
#include "gui/preferences/priority/frmPrefPriority.h"
#include "gui/runtime/engine/EngineLists.h"

using namespace gui;
using guitest::Out;
using guitest::OutBool;
using guitest::OutI4s;
using guitest::OutTexts;

namespace
{

// Each test scripts a stored order, loads the page and leaves it again, since leaving is what
// writes to the engine. The grid of options is read as text, one group for each kind of defect and
// one digit for each priority.
class PriorityPage : public guitest::PreferencesFixture
{
protected:
    frmPrefPriority& Show(std::vector<std::int32_t> order, bool apply = true)
    {
        engine.Returns("IInspect::GetInspectDefectPriority", {OutBool("bApplyDefectPrior", apply)});
        engine.Returns("IInspect::GetAllDefectPriority", {OutI4s("pPriorityValues", order)});
        Open();
        ClickNode(QStringLiteral("Priority"));
        return ShownPage<frmPrefPriority>();
    }
    // The calls are cleared before the click, so what remains was caused by leaving the page and
    // loading the Interface page.
    void Leave()
    {
        engine.ClearCalls();
        ClickNode(QStringLiteral("Interface"));
    }
    // The selected and the enabled options, row by row ("1" / "0").
    static QString Grid(const frmPrefPriority& page, bool (QRadioButton::*state)() const)
    {
        QString grid;
        for (int kind = 0; kind < frmPrefPriority::kKinds; ++kind)
        {
            // Rows and columns share the same count because there are as many priorities as kinds.
            // The state is a pointer to a member function, which lets one loop serve both
            // isChecked and isEnabled.
            for (int column = 0; column < frmPrefPriority::kKinds; ++column)
                grid += (page.Option(kind, column)->*state)() ? u'1' : u'0';
            grid += u' ';
        }
        return grid.trimmed();
    }
    static QString Checked(const frmPrefPriority& page)
    {
        return Grid(page, &QRadioButton::isChecked);
    }
    static QString Enabled(const frmPrefPriority& page)
    {
        return Grid(page, &QRadioButton::isEnabled);
    }
    std::vector<std::string> Sent() const
    {
        // Loading the Interface page may add calls, so the names are filtered. rfind() from
        // position 0 tests for the prefix alone.
        std::vector<std::string> names;
        for (const std::string& name : engine.CallNames())
            if (name.rfind("IInspect::Set", 0) == 0)
                names.push_back(name);
        return names;
    }
};

const QString kDiagonal = QStringLiteral("100000 010000 001000 000100 000010 000001");
const QString kNone = QStringLiteral("000000 000000 000000 000000 000000 000000");
const QString kAll = QStringLiteral("111111 111111 111111 111111 111111 111111");

// The order 0 to 5 gives every kind the priority of its own row, hence the diagonal. The chosen
// options stay enabled and the rest are disabled, so the order cannot be changed by a click until
// Reset.
TEST_F(PriorityPage, TheLoadedOrderShowsTheDiagonalWithTheOtherChoicesDisabled)
{
    frmPrefPriority& page = Show({0, 1, 2, 3, 4, 5});
    EXPECT_EQ(Checked(page), kDiagonal);
    EXPECT_EQ(Enabled(page), kDiagonal);
    EXPECT_TRUE(page.chkSetPriority->isChecked());
    // Leaving without Reset sends only the flag.
    page.chkSetPriority->setChecked(false);
    Leave();
    EXPECT_EQ(Sent(), std::vector<std::string>{"IInspect::SetInspectDefectPriority"});
    const auto flag = engine.CallsOf("IInspect::SetInspectDefectPriority");
    EXPECT_EQ(flag[0].Input("bApplyDefectPrior")->GetBool(), VARIANT_FALSE);
}

// Five and seven values stand for one too few and one too many for the six rows. Neither is cut or
// filled up: the grid starts empty with everything enabled, and leaving sends no order.
TEST_F(PriorityPage, AListOfAnotherLengthShowsAnEmptyGridAndLeavingSendsTheFlag)
{
    for (const std::vector<std::int32_t>& order :
         {std::vector<std::int32_t>{0, 1, 2, 3, 4}, std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 0}})
    {
        frmPrefPriority& page = Show(order);
        EXPECT_EQ(Checked(page), kNone) << order.size();
        EXPECT_EQ(Enabled(page), kAll) << order.size();
        Leave();
        EXPECT_EQ(Sent(), std::vector<std::string>{"IInspect::SetInspectDefectPriority"});
        // The pointer need not be cleared here, because this class's Show() calls Open() each
        // time.
        window->Unload();
        guitest::ProcessEvents();
    }
}

// Five choices of six are not a full order, so leaving sends the flag and the engine keeps its own
// order. The second half fills all six rows and expects the order to be sent.
TEST_F(PriorityPage, AfterResetAFullNewOrderIsSentAndAPartOneOnlyTheFlag)
{
    frmPrefPriority& page = Show({0, 1, 2, 3, 4, 5});
    page.cmdResetPriority->click();
    EXPECT_EQ(Checked(page), kNone);
    EXPECT_EQ(Enabled(page), kAll);
    // Area at priority 1 takes its row and its column.
    page.Option(frmPrefPriority::kArea, 0)->click();
    // Area is the first row. Its other five options go off, and so does the first column in the
    // remaining rows, so no two kinds can share a priority.
    EXPECT_EQ(Enabled(page), QStringLiteral("100000 011111 011111 011111 011111 011111"));
    // Bridging 2, volume 3, height 4, offset Y 5: offset X is left out.
    page.Option(frmPrefPriority::kBridging, 1)->click();
    page.Option(frmPrefPriority::kVolume, 2)->click();
    page.Option(frmPrefPriority::kHeight, 3)->click();
    page.Option(frmPrefPriority::kOffsetY, 4)->click();
    Leave();
    EXPECT_EQ(Sent(), std::vector<std::string>{"IInspect::SetInspectDefectPriority"});

    window->Unload();
    guitest::ProcessEvents();
    frmPrefPriority& again = Show({0, 1, 2, 3, 4, 5});
    again.cmdResetPriority->click();
    // The six clicks fill the opposite diagonal: area, in row 0, goes to column 5, and each kind
    // lands at 5 minus its row. No click hits a row or column already taken, so all six options
    // are still enabled when clicked.
    for (const auto& [kind, column] :
         std::vector<std::pair<int, int>>{{frmPrefPriority::kArea, 5},
                                          {frmPrefPriority::kBridging, 0},
                                          {frmPrefPriority::kVolume, 1},
                                          {frmPrefPriority::kHeight, 2},
                                          {frmPrefPriority::kOffsetY, 3},
                                          {frmPrefPriority::kOffsetX, 4}})
        again.Option(kind, column)->click();
    Leave();
    // With a full order there is a single call. It carries the flag along with the order, so the
    // separate flag call must be absent.
    ASSERT_EQ(Sent(), std::vector<std::string>{"IInspect::SetAllDefectPriority"});
    const auto sent = engine.CallsOf("IInspect::SetAllDefectPriority");
    std::vector<int> order;
    for (const kyv::com::Variant& element : Elements(*sent[0].Input("pPriorityValues")))
        order.push_back(element.GetI4());
    EXPECT_EQ(order, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(sent[0].Input("bApplyDefectPrior")->GetBool(), VARIANT_TRUE);
}

// Loads the page from tags and values paired by position, and reads back the pair of lists that
// leaving sends.
class BridgingPage : public guitest::PreferencesFixture
{
protected:
    frmPrefAutoBridging& Show(const QStringList& tags, const QStringList& values)
    {
        engine.Returns("IOptions::GetAutoBridgeXMLValues",
                       {OutTexts("Tags", tags), OutTexts("TagValues", values)});
        Open();
        ClickNode(QStringLiteral("Automatic Bridging"));
        return ShownPage<frmPrefAutoBridging>();
    }
    // The tags and values the last leaving sent.
    std::pair<QStringList, QStringList> LeaveAndSent()
    {
        engine.ClearCalls();
        ClickNode(QStringLiteral("Interface"));
        const auto sent = engine.CallsOf("IOptions::SetAutoBridgeXMLValues");
        // Returns two empty lists if the values were not sent exactly once, so the caller's
        // comparison fails without an element being read.
        if (sent.size() != 1)
            return {};
        return {Texts(*sent[0].Input("Tags")), Texts(*sent[0].Input("TagValues"))};
    }
};

// The order in which leaving sends the tags, whatever order they were stored in. The values follow
// the same positions, so "Active" is at index 1 in both lists.
const QStringList kTags{QString(), QStringLiteral("Active"),
                        QStringLiteral("MinLongSideToShortSideRatioBy100"),
                        QStringLiteral("MaxLongSideMicrons"), QStringLiteral("MaxBGASizeMicrons")};

TEST_F(BridgingPage, StoredValuesInAnyOrderAndDefaultsThenLeaving)
{
    // The stored tags are shuffled and include one the page does not know. Values must be matched
    // by tag and not by place: "true" belongs to "Active" at index 2 here, and "1500" to the ratio
    // at the end.
    frmPrefAutoBridging& page = Show({QStringLiteral("MaxLongSideMicrons"), QStringLiteral("Other"),
                                      QStringLiteral("Active"), QStringLiteral("MaxBGASizeMicrons"),
                                      QStringLiteral("MinLongSideToShortSideRatioBy100")},
                                     {QString(), QStringLiteral("9"), QStringLiteral("true"),
                                      QStringLiteral("12abc"), QStringLiteral("1500")});
    EXPECT_TRUE(page.SSCheck1->isChecked());
    EXPECT_TRUE(page.autoBridgeActive);
    EXPECT_EQ(page.numMaxLongSideMicrons->Value(), 3175); // empty: the default
    // A text that starts with digits counts up to the first other character, so "12abc" shows as
    // 12.
    EXPECT_EQ(page.numMaxBGASizeMicrons->Value(), 12);
    EXPECT_EQ(page.numMaxLongToShortBy100->Value(), 1500); // no upper limit
    // Defaults replaces the loaded ratio of 1500 by 250 and the size of 12 by 750, and turns the
    // option off. The long side had already fallen back to 3175. The unknown tag "Other" is not
    // sent back.
    page.Defaults->click();
    EXPECT_FALSE(page.SSCheck1->isChecked());
    EXPECT_EQ(
        LeaveAndSent(),
        std::make_pair(kTags, QStringList{QString(), QStringLiteral("FALSE"), QStringLiteral("250"),
                                          QStringLiteral("3175"), QStringLiteral("750")}));
}

TEST_F(BridgingPage, OnlyTrueInAnyCaseTurnsItOn)
{
    struct Case
    {
        const char* stored;
        bool on;
    };
    for (const Case c :
         {Case{"TRUE", true}, Case{"True", true}, Case{"1", false}, Case{"yes", false}})
    {
        // Just the "Active" tag is stored here, yet leaving still sends a value for it at index 1.
        frmPrefAutoBridging& page =
            Show({QStringLiteral("Active")}, {QString::fromLatin1(c.stored)});
        EXPECT_EQ(page.SSCheck1->isChecked(), c.on) << c.stored;
        const auto sent = LeaveAndSent();
        // The stored spelling is not kept: "True" goes back as "TRUE", and "1" and "yes" go back
        // as "FALSE". QStringList::value() gives an empty text for a missing index, so a list that
        // was not sent fails the comparison without a crash.
        EXPECT_EQ(sent.second.value(1), c.on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
            << c.stored;
        window->Unload();
        guitest::ProcessEvents();
    }
}

} // namespace
