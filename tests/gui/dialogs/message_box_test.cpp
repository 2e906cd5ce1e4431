// The GUI's message box: buttons, icons, default button, help, time-outs,
// modeless boxes with their callback, keys, and the layout in twips.

#include "GuiTest.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"

#include <QDir>
#include <QTest>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Drives the message box through its flags, keys, time-outs and layout, and checks the answers it
// gives. Modal queues an action with the dialog service and then calls MsgBoxEx, so the action
// works on the box before that call returns; values are copied out of the box there and mostly
// checked afterwards. Tests move time by advancing the timer service. A modeless box returns at
// once instead, and its answer arrives later through the connected callback, after events have
// been processed.
class MessageBoxes : public GuiTest
{
protected:
    // A modal box; `act` runs on it while it is shown.
    int Modal(const QString& prompt, int flags, int timeOut,
              std::function<void(frmMessageBox&)> act, const QString& helpFile = {},
              const QPixmap* picture = nullptr)
    {
        // The action has to be queued before MsgBoxEx is called, because the modal call runs it
        // before returning. The cast is unchecked: the form handed to the action must be a
        // frmMessageBox.
        services.dialogs.Act([act](Form& form) { act(static_cast<frmMessageBox&>(form)); });
        QString key;
        // The 12 is the help context. When a help file is given, opening help is recorded as the
        // file name followed by "#12", which the help test relies on.
        return box->MsgBoxEx(prompt, flags, QStringLiteral("Title"), helpFile, 12, key, timeOut,
                             picture, QString());
    }
    static QStringList Captions(const frmMessageBox& shown)
    {
        QStringList captions;
        // isHidden() reports whether the button itself was hidden, independent of its window's
        // state. Captions therefore come out in array order, with unused buttons skipped.
        for (const QPushButton* button : shown.cmdButton)
            if (!button->isHidden())
                captions << button->text();
        return captions;
    }
    static int DefaultButton(const frmMessageBox& shown)
    {
        for (int i = 0; i < 4; ++i)
            if (shown.cmdButton[static_cast<std::size_t>(i)]->isDefault())
                return i;
        // -1 means that no button is the default, as expected of a box without buttons.
        return -1;
    }
    std::shared_ptr<MessageBox> box = MessageBox::Create();
};

TEST_F(MessageBoxes, ButtonSetsAndTheUndefinedValues)
{
    struct Case
    {
        int flags;
        QStringList captions;
    };
    // The values 6 and 7 have no button set of their own: 6 shows the buttons of 2, and 7 those of
    // 3.
    const Case cases[] = {
        {0, {"OK"}},
        {1, {"OK", "Cancel"}},
        {2, {"&Abort", "&Retry", "&Ignore"}},
        {3, {"&Yes", "&No", "Cancel"}},
        {4, {"&Yes", "&No"}},
        {5, {"&Retry", "Cancel"}},
        {6, {"&Abort", "&Retry", "&Ignore"}},
        {7, {"&Yes", "&No", "Cancel"}},
        {0x1000000, {"OK"}}, // no buttons needs a time-out: dropped with none
    };
    for (const Case& c : cases)
    {
        QStringList seen;
        Modal(QStringLiteral("Go?"), c.flags, 0,
              [&](frmMessageBox& shown) { seen = Captions(shown); });
        EXPECT_EQ(seen, c.captions) << c.flags;
    }
}

TEST_F(MessageBoxes, AnswersByClickLetterAndTimeOut)
{
    // A bare letter answers, without Alt and in either case: 'Y' picks &Yes, which is 6.
    EXPECT_EQ(Modal(QStringLiteral("Go?"), 4, 0,
                    [](frmMessageBox& shown) { QTest::keyClick(&shown, 'Y'); }),
              6);
    // Here the key goes to a button rather than to the box, as when that button has the focus, and
    // 'n' must still answer No, which is 7.
    EXPECT_EQ(Modal(QStringLiteral("Go?"), 4, 0,
                    [](frmMessageBox& shown) { QTest::keyClick(shown.cmdButton[0], 'n'); }),
              7);
    EXPECT_EQ(Modal(QStringLiteral("Go?"), 2, 0,
                    [](frmMessageBox& shown) { QTest::keyClick(&shown, 'i'); }),
              5);
    EXPECT_EQ(Modal(QStringLiteral("Go?"), 1, 0,
                    [](frmMessageBox& shown) { shown.cmdButton[1]->click(); }),
              2);
    // Unanswered Yes/No with a time-out: Cancel (2).
    EXPECT_EQ(Modal(QStringLiteral("Go?"), 4, 2000,
                    [this](frmMessageBox&) { services.timers.Advance(2000); }),
              2);
    // The answer of the latest box can also be read from messageBoxResult after the call has
    // returned.
    EXPECT_EQ(messageBoxResult, 2);
}

TEST_F(MessageBoxes, TimeOutsAreClampedAndCountFromTheShow)
{
    bool openBefore = false;
    // 70000 is cut to 65535 milliseconds. After 65534 the box is still open, and one more closes
    // it with 2, although its sole button is OK.
    EXPECT_EQ(Modal(QStringLiteral("Wait"), 0, 70000,
                    [&](frmMessageBox& shown)
                    {
                        services.timers.Advance(65534);
                        openBefore = shown.isVisible();
                        services.timers.Advance(1);
                    }),
              2);
    EXPECT_TRUE(openBefore);
    bool stillOpen = false;
    // A negative time-out counts as none: the box outlasts a million milliseconds and then takes
    // the click on OK, which is 1.
    EXPECT_EQ(Modal(QStringLiteral("Wait"), 0, -5,
                    [&](frmMessageBox& shown)
                    {
                        services.timers.Advance(1000000);
                        stillOpen = shown.isVisible();
                        shown.cmdButton[0]->click();
                    }),
              1);
    EXPECT_TRUE(stillOpen);
}

TEST_F(MessageBoxes, NoticeWithoutButtonsOnlyItsTimeOutCloses)
{
    bool keysIgnored = false;
    // 0x1000040 joins the no-buttons flag 0x1000000 with the icon flag 0x40. The flag holds here
    // because a time-out of 500 is given.
    EXPECT_EQ(Modal(QStringLiteral("Saved"), 0x1000040, 500,
                    [&](frmMessageBox& shown)
                    {
                        EXPECT_TRUE(Captions(shown).isEmpty());
                        QTest::keyClick(&shown, 'o');
                        QTest::keyClick(&shown, Qt::Key_Escape);
                        QTest::keyClick(&shown, Qt::Key_F4, Qt::AltModifier);
                        // Visibility is recorded before the clock moves, which shows that the keys
                        // did not close the box and that the 2 comes from the time-out.
                        keysIgnored = shown.isVisible();
                        services.timers.Advance(500);
                    }),
              2);
    EXPECT_TRUE(keysIgnored);
}

TEST_F(MessageBoxes, AltF4AndEscDoNotCloseWithoutACancelButton)
{
    bool open = false;
    // Set 2 is Abort, Retry, Ignore. With no Cancel to stand for closing, the keys and even
    // close() are refused, and the box waits for the click on Retry, which is 4.
    EXPECT_EQ(Modal(QStringLiteral("Go?"), 2, 0,
                    [&](frmMessageBox& shown)
                    {
                        QTest::keyClick(&shown, Qt::Key_F4, Qt::AltModifier);
                        QTest::keyClick(&shown, Qt::Key_Escape);
                        shown.close();
                        open = shown.isVisible();
                        shown.cmdButton[1]->click();
                    }),
              4);
    EXPECT_TRUE(open);
    // Set 3 has a Cancel button, so Esc answers with its value, 2.
    EXPECT_EQ(Modal(QStringLiteral("Go?"), 3, 0,
                    [](frmMessageBox& shown) { QTest::keyClick(&shown, Qt::Key_Escape); }),
              2);
}

TEST_F(MessageBoxes, HelpButtonOnlyWithAFileAndItLeavesTheBoxOpen)
{
    QStringList withoutFile;
    // Flag 0x4000 asks for the Help button, but without a help file it has no effect and the three
    // buttons of set 3 remain.
    Modal(QStringLiteral("Go?"), 3 | 0x4000, 0,
          [&](frmMessageBox& shown) { withoutFile = Captions(shown); });
    EXPECT_EQ(withoutFile.size(), 3);
    QStringList withFile;
    bool openAfterHelp = false;
    EXPECT_EQ(Modal(
                  QStringLiteral("Go?"), 3 | 0x4000, 0,
                  [&](frmMessageBox& shown)
                  {
                      withFile = Captions(shown);
                      // Help is the fourth button, after the three of set 3. The click and the
                      // letter 'h' each open help without answering, so two entries are recorded
                      // and 'y' can still answer with 6.
                      shown.cmdButton[3]->click();
                      QTest::keyClick(&shown, 'h');
                      openAfterHelp = shown.isVisible();
                      QTest::keyClick(&shown, 'y');
                  },
                  QStringLiteral("c:\\zqx\\help\\qm.chm")),
              6);
    EXPECT_EQ(withFile, (QStringList{"&Yes", "&No", "Cancel", "&Help"}));
    EXPECT_TRUE(openAfterHelp);
    EXPECT_EQ(services.help.Opened(),
              (QStringList{"c:\\zqx\\help\\qm.chm#12", "c:\\zqx\\help\\qm.chm#12"}));
}

TEST_F(MessageBoxes, DefaultButtonAndItsFallBacks)
{
    struct Case
    {
        int flags;
        int defaultButton;
    };
    // A default that the box lacks falls back. 4 | 0x200 asks for the third of two buttons and
    // gets the first; 3 | 0x300 asks for the fourth of three and gets the third. With OK alone,
    // 0x300 ends at index 0.
    const Case cases[] = {{4 | 0x200, 0}, {3 | 0x300, 2}, {3 | 0x100, 1},
                          {1 | 0x100, 1}, {0 | 0x300, 0}, {0x1000000 | 0x40, -1}};
    for (const Case& c : cases)
    {
        // -2 is a result DefaultButton cannot return, so an action that did not run cannot pass
        // for the -1 of a box without buttons.
        int seen = -2;
        // The case without buttons needs a time-out, here 100; with none the flag would be dropped
        // and an OK button would appear.
        Modal(QStringLiteral("Go?"), c.flags, (c.flags & 0x1000000) ? 100 : 0,
              [&](frmMessageBox& shown) { seen = DefaultButton(shown); });
        EXPECT_EQ(seen, c.defaultButton) << c.flags;
    }
    // Enter presses the default button.
    EXPECT_EQ(Modal(QStringLiteral("Go?"), 3 | 0x300, 0,
                    [](frmMessageBox& shown) { QTest::keyClick(&shown, Qt::Key_Return); }),
              2);
}

TEST_F(MessageBoxes, ModelessBoxesAnswerThroughTheirCallback)
{
    std::vector<std::pair<QString, int>> callbacks;
    box->ConnectCallback([&](const QString& key, int result)
                         { callbacks.emplace_back(key, result); });
    QString key;
    // Flag 0x800000 makes the box modeless: the call returns -1 while the box stays open. The
    // empty key passed in is filled with the one assigned, "1".
    EXPECT_EQ(box->MsgBoxEx(QStringLiteral("Working"), 0x800040, {}, {}, 0, key, 0, nullptr, {}),
              -1);
    EXPECT_EQ(key, QStringLiteral("1"));
    EXPECT_EQ(box->count(), 1);
    frmMessageBox* shown = box->Item(QStringLiteral("1"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(box->Item(1), shown);
    EXPECT_TRUE(shown->isVisible());

    QString same = QStringLiteral("1");
    // A key still in use is refused with 0, and no second box is added.
    EXPECT_EQ(box->MsgBoxEx(QStringLiteral("Again"), 0x800040, {}, {}, 0, same, 0, nullptr, {}), 0);
    EXPECT_EQ(box->count(), 1);

    shown->cmdButton[0]->click();
    // Events are processed before the checks, so that the callback has run and the closed box has
    // left the collection.
    guitest::ProcessEvents();
    EXPECT_EQ(callbacks, (std::vector<std::pair<QString, int>>{{"1", 1}}));
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->Item(1), nullptr);

    QString next;
    box->MsgBoxEx(QStringLiteral("Later"), 0x800000, {}, {}, 0, next, 300, nullptr, {});
    // Keys are not used again: the next box gets "2" although the collection is empty.
    EXPECT_EQ(next, QStringLiteral("2"));
    services.timers.Advance(300);
    guitest::ProcessEvents();
    EXPECT_EQ(callbacks.back(), (std::pair<QString, int>{"2", 2}));
}

TEST_F(MessageBoxes, LayoutInTwips)
{
    QSize client;
    int firstButtonLeft = -1;
    Modal(QStringLiteral("Continue?"), 3, 0,
          [&](frmMessageBox& shown)
          {
              // Sizes and positions are copied while the box is shown; nothing of the box is
              // touched after Modal returns.
              client = shown.size();
              firstButtonLeft = PixelsToTwips(shown.cmdButton[0]->x());
          });
    EXPECT_EQ(PixelsToTwips(client.width()), 3645);
    EXPECT_EQ(firstButtonLeft, 240);

    QPixmap picture(48, 48);
    picture.fill(Qt::blue);
    QPoint icon, prompt;
    int buttonTop = 0;
    Modal(
        QStringLiteral("Part"), 0x2000000, 0,
        [&](frmMessageBox& shown)
        {
            // Flag 0x2000000 shows the caller's picture in image 7, at its own size instead of a
            // fixed icon size.
            icon = shown.imgIcon[7]->pos();
            prompt = shown.lblPrompt->pos();
            buttonTop = PixelsToTwips(shown.cmdButton[0]->y());
            EXPECT_EQ(shown.imgIcon[7]->size(), QSize(48, 48));
        },
        {}, &picture);
    EXPECT_EQ(icon, QPoint(16, 16));
    // At 15 twips to a pixel, a margin of 16, the picture's 48 and a gap of 16 make 80 pixels, or
    // 1200 twips.
    EXPECT_EQ(PixelsToTwips(prompt.x()), 1200);
    // 720 twips are the picture's 48 pixels and 480 are two margins of 16, so the buttons must
    // clear the picture even with a one-line prompt.
    EXPECT_GE(buttonTop, 720 + 480);

    int promptWidth = 0;
    // A long prompt without spaces would stretch the box, so its label is held to half the
    // screen's width.
    Modal(QString(400, u'w'), 0, 0,
          [&](frmMessageBox& shown) { promptWidth = shown.lblPrompt->width(); });
    EXPECT_EQ(PixelsToTwips(promptWidth), ScreenTwips().width() / 2);
}

TEST_F(MessageBoxes, IconsByFlagOrder)
{
    // When several icon flags are set, one image is still chosen. 0x50 is 0x40 with 0x10 and gives
    // image 0, not the 3 of 0x10 alone; 0x30 has its own image, 2, rather than that of 0x20 or
    // 0x10.
    const std::pair<int, int> cases[] = {{0x50, 0}, {0x30, 2}, {0x20, 1},     {0x10, 3},
                                         {0x8, 4},  {0x80, 5}, {0x200000, 6}, {0, -1}};
    for (const auto& [flags, image] : cases)
    {
        int shownImage = -1;
        Modal(QStringLiteral("x"), flags, 0,
              [&](frmMessageBox& shown)
              {
                  for (int i = 0; i < 8; ++i)
                      if (!shown.imgIcon[static_cast<std::size_t>(i)]->isHidden())
                          shownImage = i;
              });
        EXPECT_EQ(shownImage, image) << flags;
    }
}

TEST_F(MessageBoxes, GrabsOfThreeBoxesForReview)
{
    const QString folder = QDir::current().filePath(QStringLiteral("gui-grabs"));
    // mkpath also succeeds when the folder is already there, so repeated runs write to the same
    // place.
    QDir().mkpath(folder);
    struct Grab
    {
        const char* file;
        QString prompt;
        int flags;
        QString second;
    };
    const Grab grabs[] = {
        {"messagebox-question.png",
         QStringLiteral("Do you want to overwrite c:\\zqx\\cad\\x.plx?"),
         3 | 0x20,
         {}},
        {"messagebox-critical.png", QStringLiteral("Veskor.exe not found or not registered. "), 16,
         QStringLiteral("&Second prompt")},
        {"messagebox-chip-help.png",
         QStringLiteral("Chip\r\nTwo lines"),
         0x200000 | 1 | 0x4000,
         {}},
    };
    for (const Grab& grab : grabs)
    {
        services.dialogs.Act(
            [&](Form& form)
            {
                const QImage image = form.grab().toImage();
                EXPECT_FALSE(image.isNull());
                EXPECT_TRUE(image.save(folder + u'/' + QString::fromLatin1(grab.file)));
            });
        QString key;
        // MsgBoxEx is called directly because Modal passes an empty second prompt. The help file
        // goes to all three boxes, but just the last one has the 0x4000 flag for a Help button.
        box->MsgBoxEx(grab.prompt, grab.flags, QStringLiteral("Grab"), QStringLiteral("qm.chm"), 1,
                      key, 0, nullptr, grab.second);
        EXPECT_TRUE(QFile::exists(folder + u'/' + QString::fromLatin1(grab.file)));
    }
}

} // namespace
