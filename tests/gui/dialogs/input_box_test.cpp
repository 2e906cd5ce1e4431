// The GUI's input box: OK and Cancel with the button clicked, the keys,
// the callback of modal and modeless boxes, modeless keys, placement.

#include "GuiTest.h"

#include "gui/dialogs/inputbox/InputBox.h"
#include "gui/dialogs/inputbox/frmInputBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"

#include <QTest>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Runs one InputBox object through modal and modeless boxes and records each callback as a key, a
// result and a text. For a modal box, Modal lines up an action first, because InputBoxEx does not
// return until the box is closed; the action works the controls while it is shown. For a modeless
// box, Modeless returns at once with -1 for opened or 0 for refused, and the test finds the box by
// its key and clicks it later. The callback captures the fixture, so the box is released before
// the rest is torn down.
class InputBoxes : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        box = InputBox::Create();
        box->ConnectCallback(
            [this](QString& key, int& result, QString& text) {
                callbacks.push_back({key, result, text});
            });
    }
    void TearDown() override
    {
        box.reset();
        GuiTest::TearDown();
    }
    // A modal box; `act` runs on it while it is shown.
    QVariant Modal(std::function<void(frmInputBox&)> act, int flags = 0,
                   std::optional<double> x = std::nullopt)
    {
        // Has to come before InputBoxEx, which blocks. The cast relies on the next form shown
        // being the input box.
        services.dialogs.Act([act](Form& form) { act(static_cast<frmInputBox&>(form)); });
        return box->InputBoxEx(QStringLiteral("Why?"), QStringLiteral("Reason"),
                               QStringLiteral("proposed"), x, std::nullopt, QString(), 0, flags);
    }
    QVariant Modeless(const std::optional<QString>& key)
    {
        return box->InputBoxEx(QStringLiteral("Why?"), std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, QString(), 0, InputBox::kModeless, key);
    }
    struct Callback
    {
        QString key;
        int result;
        QString text;
    };
    std::shared_ptr<InputBox> box;
    std::vector<Callback> callbacks;
};

TEST_F(InputBoxes, ModalAnswersByButton)
{
    struct Case
    {
        const char* name;
        std::function<void(frmInputBox&)> act;
        QString result;
        int clicked;
    };
    // Returns an action that types a text and then clicks a button, 0 for OK or 1 for Cancel. The
    // text is held as a pointer, so it must be a literal or outlive the case.
    const auto typeThen = [](const char* text, int button)
    {
        return [text, button](frmInputBox& shown)
        {
            shown.txtInput->setText(QString::fromLatin1(text));
            shown.cmdButton[static_cast<std::size_t>(button)]->click();
        };
    };
    // Cancel and OK with an empty field both return an empty text; only ButtonClicked tells them
    // apart, with 2 and 1. The last case follows one that ended with 1, so its 0 shows that the
    // old button is not carried over.
    const Case cases[] = {
        {"OK", typeThen("bridging on U7", 0), QStringLiteral("bridging on U7"), 1},
        {"Cancel", typeThen("bridging on U7", 1), QString(), 2},
        {"OK with an empty field", typeThen("", 0), QString(), 1},
        {"Enter presses OK",
         [](frmInputBox& shown) { QTest::keyClick(shown.txtInput, Qt::Key_Return); },
         QStringLiteral("proposed"), 1},
        {"Escape presses Cancel",
         [](frmInputBox& shown) { QTest::keyClick(shown.txtInput, Qt::Key_Escape); }, QString(), 2},
        {"the close box leaves it open, then OK",
         [](frmInputBox& shown)
         {
             // The close request is refused, so the box must still be visible and needs a button
             // to end it.
             shown.close();
             EXPECT_TRUE(shown.isVisible());
             shown.cmdButton[0]->click();
         },
         QStringLiteral("proposed"), 1},
        {"closed from code", [](frmInputBox&) { FormMod::UnloadAllForms(); }, QString(), 0},
    };
    for (const Case& c : cases)
    {
        // All cases share one box object and one list, so the callbacks of the case before are
        // dropped first.
        callbacks.clear();
        const QVariant result = Modal(c.act);
        EXPECT_EQ(result.toString(), c.result) << c.name;
        EXPECT_EQ(box->ButtonClicked(), c.clicked) << c.name;
        // A modal box calls back with an empty key, unless nothing closed it.
        ASSERT_EQ(callbacks.size(), c.clicked ? 1u : 0u) << c.name;
        if (c.clicked)
        {
            EXPECT_EQ(callbacks[0].key, QString()) << c.name;
            EXPECT_EQ(callbacks[0].result, c.clicked) << c.name;
        }
        // Lets events left over from this box run before the next one opens.
        guitest::ProcessEvents();
    }
    const auto& shown = services.dialogs.ShownBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].name, QStringLiteral("frmInputBox"));
    EXPECT_EQ(shown[0].title, QStringLiteral("Reason"));
    EXPECT_EQ(shown[0].prompt, QStringLiteral("Why?"));
}

TEST_F(InputBoxes, ButtonsKeepTheirCaptionsInFrenchAndPasswordsAreHidden)
{
    languageOffset = 10000;
    QStringList captions;
    // Starts as Normal, so the test passes only if the action really ran and read the password
    // mode.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    Modal(
        [&](frmInputBox& shown)
        {
            // Read while the box is shown, since the form is within reach only inside the action.
            captions << shown.cmdButton[0]->text() << shown.cmdButton[1]->text();
            echo = shown.txtInput->echoMode();
            shown.cmdButton[0]->click();
        },
        InputBox::kPassword);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    EXPECT_EQ(echo, QLineEdit::Password);
}

TEST_F(InputBoxes, ModelessKeysAndCallbacks)
{
    // Without a key the boxes are numbered "1", "2" and so on, in the order they open.
    EXPECT_EQ(Modeless(std::nullopt).toInt(), -1);
    EXPECT_EQ(Modeless(std::nullopt).toInt(), -1);
    ASSERT_EQ(box->count(), 2);
    ASSERT_NE(box->Item(QStringLiteral("1")), nullptr);
    frmInputBox* second = box->Item(QStringLiteral("2"));
    ASSERT_NE(second, nullptr);
    // A key still open: the new box is closed, the open one stays.
    EXPECT_EQ(Modeless(QStringLiteral("2")).toInt(), 0);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->Item(QStringLiteral("2")), second);

    second->txtInput->setText(QStringLiteral("late answer"));
    // The click answers through the callback and also takes the box out of the collection, so its
    // key is free again.
    second->cmdButton[0]->click();
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].key, QStringLiteral("2"));
    EXPECT_EQ(callbacks[0].text, QStringLiteral("late answer"));
    EXPECT_EQ(box->ButtonClicked(), 1);
    // Closing box "2" did not renumber the rest: the first box is still found under "1".
    box->Item(QStringLiteral("1"))->cmdButton[1]->click();
    EXPECT_EQ(box->count(), 0);
    // The counter is never reset; an empty key is a key like any other.
    EXPECT_EQ(Modeless(std::nullopt).toInt(), -1);
    // Two numbers were used before. The refused call named its own key and used up none, so the
    // next is "3".
    EXPECT_NE(box->Item(QStringLiteral("3")), nullptr);
    EXPECT_EQ(Modeless(QString()).toInt(), -1);
    EXPECT_EQ(Modeless(QString()).toInt(), 0);
    // The object's end closes what is open, without callbacks.
    callbacks.clear();
    // Boxes "3" and "" are still open here. This drops the fixture's reference to the object, so
    // its cleanup runs at this point.
    box.reset();
    EXPECT_TRUE(callbacks.empty());
}

TEST_F(InputBoxes, PlacedByXOrCentred)
{
    const QSize screen = ScreenTwips();
    struct Case
    {
        const char* name;
        std::optional<double> x;
        double property;
        bool centred;
        int left;
    };
    // 0 is a real position at the left edge, while -1 asks for the centre. Only a missing x falls
    // back to the X property: 300 twips, or 20 pixels. The first case shows that an X of -1 does
    // not override a given 0.
    const Case cases[] = {
        {"x = 0", 0.0, -1, false, 0},
        {"x = -1", -1.0, -1, true, 0},
        {"x missing, X = 300", std::nullopt, 300, false, 300},
    };
    for (const Case& c : cases)
    {
        box->X = c.property;
        // -100 lies outside the tolerance of every case, so an action that never ran cannot pass.
        int left = -100;
        int width = 0;
        Modal(
            [&](frmInputBox& shown)
            {
                left = PixelsToTwips(shown.pos().x());
                width = PixelsToTwips(shown.width());
                shown.cmdButton[1]->click();
            },
            0, c.x);
        // The width is measured while the box is shown: on a screen of 12000 twips a box of 6000
        // would start at 3000. The tolerance of 15 twips is one pixel.
        const int expected = c.centred ? (screen.width() - width) / 2 : c.left;
        EXPECT_NEAR(left, expected, 15) << c.name;
    }
}

} // namespace
