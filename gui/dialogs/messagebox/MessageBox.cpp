/*
 * Builds, shows and keeps track of message boxes. MsgBoxEx loads a window, fills in prompts,
 * buttons and icon, and then calls SizeForm, which needs the final size of each of these. A modal
 * box leaves its answer in messageBoxResult, read once ShowModal returns. A modeless box is kept
 * in m_colBoxes under its key, holds a shared pointer to this object, and reports through
 * MessageBoxCallbackProc, which removes it and calls the connected sinks.
 */
#include "gui/dialogs/messagebox/MessageBox.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/dialogs/messagebox/modMessageBox.h"
#include "gui/dialogs/utilities/System.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/QtServices.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QFontMetrics>

#include <algorithm>

namespace gui
{

namespace
{

constexpr int kModeless = 0x800000;
constexpr int kNoButtons = 0x1000000;
constexpr int kPicture = 0x2000000;
constexpr int kMaxTimeOut = 65535;
// Property that carries a button's answer; frmMessageBox::cmdButton_Click reads it under the same
// name, so both must change together.
constexpr const char* kTag = "Tag";

// A prompt as a label shows it: "\r\n" breaks the line.
QString Shown(const QString& text)
{
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n');
}

// The text of a label that treats "&" as an access-key mark ("&&" is "&").
QString WithoutAccessKeys(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        out.append(text.at(i));
    }
    return out;
}

int TextWidthTwips(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : Shown(text).split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return PixelsToTwips(widest);
}

// Sizes a label to its text, or to a fixed width with wrapped words.
void FitLabel(QLabel& label, const QString& measureWith, const QFont& measureFont,
              const QString& shown)
{
    const int halfScreen = ScreenTwips().width() / 2;
    label.setText(shown);
    if (TextWidthTwips(measureFont, measureWith) > halfScreen)
    {
        // Word wrap goes on before heightForWidth, which would otherwise give the height of the
        // unwrapped lines.
        label.setWordWrap(true);
        const int width = TwipsToPixels(halfScreen);
        label.resize(width, label.heightForWidth(width));
    }
    else
    {
        label.setWordWrap(false);
        label.adjustSize();
    }
}

int WidthTwips(const QWidget& widget)
{
    return PixelsToTwips(widget.width());
}
int HeightTwips(const QWidget& widget)
{
    return PixelsToTwips(widget.height());
}

} // namespace

std::shared_ptr<MessageBox> MessageBox::Create()
{
    // The object must live in a shared_ptr, since MsgBoxEx calls shared_from_this; make_shared
    // cannot reach the private constructor.
    return std::shared_ptr<MessageBox>(new MessageBox());
}

MessageBox::~MessageBox()
{
    // Each entry is removed before its box is unloaded, so the loop ends even when a pointer is
    // null. Clearing the owner keeps Form_QueryUnload from calling back into this dying object.
    while (m_colBoxes.Count() > 0)
    {
        QPointer<frmMessageBox> box = m_colBoxes.Item(1);
        m_colBoxes.Remove(1);
        if (box)
        {
            box->SetOwner(nullptr);
            box->Unload(UnloadMode::Code);
        }
    }
}

int MessageBox::MsgBoxEx(const QString& prompt, int buttons, const QString& title,
                         const QString& helpFile, int helpContext, QString& key, int timeOut,
                         const QPixmap* icon, const QString& secondPrompt)
{
    TraceScope trace("MessageBox::MsgBoxEx", Procedure::Function,
                     "Entering with parameters (%, %, %, %, %, %, %, %, %)", prompt, buttons, title,
                     helpFile, helpContext, key, timeOut, icon ? "Picture" : "Nothing",
                     secondPrompt);
    QPointer<frmMessageBox> box;
    try
    {
        box = new frmMessageBox();
        box->Load();
        // Comes after Load, because Form_Load sets the fonts that FitLabel measures with.
        SetPrompt(*box, buttons, prompt, secondPrompt);
        box->setWindowTitle(title.isEmpty() ? ProgramTitle() : title);
        m_sHelp = helpFile + QChar(0) + QString::number(helpContext);
        timeOut = std::clamp(timeOut, 0, kMaxTimeOut);
        // Without a time-out a box with no buttons could never be answered, so the flag is dropped
        // and SetButtons falls through to OK.
        if (timeOut == 0 && IsSet(buttons, kNoButtons))
            buttons &= ~kNoButtons;
        const int count = SetButtons(*box, buttons);
        const int image = SetIcon(*box, buttons);
        // The label takes the picture's own size before SizeForm places the text beside it. A null
        // picture leaves the label as it was.
        if (image == 7 && icon && !icon->isNull())
        {
            box->imgIcon[7]->setPixmap(*icon);
            box->imgIcon[7]->resize(icon->size());
        }
        System::DisableFormCloseOption(*box);
        SetModal(*box, buttons);
        SizeForm(*box, image, count, !secondPrompt.isEmpty());
        box->tmrCancel->SetInterval(timeOut);

        if (IsSet(buttons, kModeless))
        {
            // The owner is set before showing, as the box reports through it. An empty key becomes
            // the next number ("1", then "2") and goes back through the reference, so the caller
            // can match the later answer.
            box->SetOwner(shared_from_this());
            if (key.isEmpty())
                key = QString::number(++m_lKeyCount);
            box->Tag = key;
            m_colBoxes.Add(box, key);
            box->ShowModeless(nullptr);
            DoEvents();
            return -1;
        }
        // Cleared first, so that a box closed without a choice gives 0 and not the answer of an
        // earlier box.
        messageBoxResult = 0;
        box->ShowModal(nullptr);
        if (box)
            box->Unload(UnloadMode::Code); // closed without a choice
        return messageBoxResult;
    }
    catch (const std::exception&)
    {
        if (box)
        {
            // With no owner this unload tells the sinks nothing; the caller learns of the failure
            // from the 0.
            box->SetOwner(nullptr);
            box->hide();
            box->Unload(UnloadMode::Code);
        }
        return 0;
    }
}

void MessageBox::SetPrompt(frmMessageBox& box, int buttons, const QString& prompt,
                           const QString& secondPrompt)
{
    TraceScope trace("MessageBox::SetPrompt", Procedure::Sub);
    box.lblPrompt->setAlignment(modMessageBox::PromptAlignment(buttons));
    box.lblPrompt2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitLabel(*box.lblPrompt, prompt, box.font(), Shown(prompt));
    if (!secondPrompt.isEmpty())
        FitLabel(*box.lblPrompt2, secondPrompt, box.font(), WithoutAccessKeys(Shown(secondPrompt)));
}

int MessageBox::SetButtons(frmMessageBox& box, int buttons)
{
    TraceScope trace("MessageBox::SetButtons", Procedure::Function);
    struct Choice
    {
        const char* caption;
        int result;
    };
    std::vector<Choice> set;
    int cancel = -1;
    // IsSet wants all bits of the mask, so values with more bits come first: 3 contains 1 and 2,
    // and 5 contains 1 and 4. Tested after 1, a 5 would show OK and Cancel instead of Retry and
    // Cancel.
    if (IsSet(buttons, 3))
        set = {{"&Yes", 6}, {"&No", 7}, {"Cancel", 2}}, cancel = 2;
    else if (IsSet(buttons, 2))
        set = {{"&Abort", 3}, {"&Retry", 4}, {"&Ignore", 5}};
    else if (IsSet(buttons, 5))
        set = {{"&Retry", 4}, {"Cancel", 2}}, cancel = 1;
    else if (IsSet(buttons, 1))
        set = {{"OK", 1}, {"Cancel", 2}}, cancel = 1;
    else if (IsSet(buttons, 4))
        set = {{"&Yes", 6}, {"&No", 7}}, cancel = 1;
    else if (IsSet(buttons, kNoButtons))
        set = {};
    else
        set = {{"OK", 1}}, cancel = 0;

    int count = static_cast<int>(set.size());
    for (int i = 0; i < count; ++i)
    {
        box.cmdButton[static_cast<std::size_t>(i)]->setText(
            QString::fromLatin1(set[static_cast<std::size_t>(i)].caption));
        box.cmdButton[static_cast<std::size_t>(i)]->setProperty(
            kTag, QString::number(set[static_cast<std::size_t>(i)].result));
    }
    box.SetCancelButton(cancel >= 0 ? box.cmdButton[static_cast<std::size_t>(cancel)] : nullptr);
    // With an empty help file m_sHelp begins with the null character, and no Help button is added.
    // The sets above hold at most three buttons, so count is still a valid index here.
    if (IsSet(buttons, 0x4000) && !m_sHelp.isEmpty() && m_sHelp.at(0) != QChar(0))
    {
        QPushButton* help = box.cmdButton[static_cast<std::size_t>(count)];
        help->setText(QStringLiteral("&Help"));
        help->setProperty(kTag, QStringLiteral("#:") + m_sHelp);
        ++count;
    }
    // 0x300 contains 0x200 and 0x100, so it is tested first. A default beyond the last button
    // falls back: 0x300 with three buttons fails count >= 4, passes the 0x200 test and picks index
    // 2.
    int chosen = 0;
    if (IsSet(buttons, 0x300) && count >= 4)
        chosen = 3;
    else if (IsSet(buttons, 0x200) && count >= 3)
        chosen = 2;
    else if (IsSet(buttons, 0x100) && count >= 2)
        chosen = 1;
    else if (IsSet(buttons, kNoButtons))
        chosen = -1;
    for (int i = 0; i < 4; ++i)
        box.cmdButton[static_cast<std::size_t>(i)]->setDefault(i == chosen);
    const QString face = modMessageBox::GetButtonFontName();
    for (int i = 0; i < count; ++i)
    {
        QPushButton* button = box.cmdButton[static_cast<std::size_t>(i)];
        if (!face.isEmpty())
        {
            QFont font = button->font();
            font.setFamily(face);
            button->setFont(font);
        }
        button->show();
    }
    return count;
}

int MessageBox::SetIcon(frmMessageBox& box, int buttons)
{
    TraceScope trace("MessageBox::SetIcon", Procedure::Function);
    // Pairs of flag and index in imgIcon; the first match wins. 0x30 must stand before 0x20 and
    // 0x10, both of which it contains, or an exclamation would show the question icon.
    static const std::pair<int, int> order[] = {{0x40, 0}, {0x30, 2}, {0x20, 1},     {0x10, 3},
                                                {0x8, 4},  {0x80, 5}, {0x200000, 6}, {kPicture, 7}};
    for (const auto& [mask, image] : order)
        if (IsSet(buttons, mask))
        {
            box.imgIcon[static_cast<std::size_t>(image)]->show();
            return image;
        }
    return -1;
}

void MessageBox::SetModal(frmMessageBox& box, int buttons)
{
    TraceScope trace("MessageBox::SetModal", Procedure::Sub);
    modMessageBox::SetTopmost(box, buttons);
}

void MessageBox::SizeForm(frmMessageBox& box, int icon, int buttonCount, bool secondPrompt)
{
    TraceScope trace("MessageBox::SizeForm", Procedure::Sub);
    QLabel& prompt = *box.lblPrompt;
    QLabel& prompt2 = *box.lblPrompt2;
    const QLabel* image = icon >= 0 ? box.imgIcon[static_cast<std::size_t>(icon)] : nullptr;
    // Lengths are in twips: a margin of 240, the icon and a gap of 240, so an icon 480 wide puts
    // the text at 960.
    const int left = image ? WidthTwips(*image) + 480 : 240;
    if (image)
        MoveTwips(*box.imgIcon[static_cast<std::size_t>(icon)], 240, 240);
    MoveTwips(prompt, left, 240);
    MoveTwips(prompt2, left, HeightTwips(prompt));
    prompt2.setVisible(secondPrompt);

    int textRight = left + WidthTwips(prompt) + 240;
    if (secondPrompt)
        textRight = std::max(textRight, left + WidthTwips(prompt2) + 240);
    const QPushButton& first = *box.cmdButton[0];
    const int rowWidth = buttonCount * WidthTwips(first) + 120 * (buttonCount - 1);

    int clientWidth = 0;
    int buttonLeft = 0;
    // A row of buttons wider than the text sets the width; otherwise the row is centred under the
    // text. Two buttons of 975 make 2070; with no icon and a prompt 4000 wide, textRight is 4480
    // and the row starts at (4480 - 2070) / 2 = 1205.
    if (rowWidth + 240 >= textRight)
    {
        buttonLeft = 240;
        clientWidth = rowWidth + 480;
    }
    else
    {
        clientWidth = textRight;
        buttonLeft = (clientWidth - rowWidth) / 2;
    }
    int textHeight = HeightTwips(prompt) + (secondPrompt ? HeightTwips(prompt2) : 0);
    if (image)
        textHeight = std::max(textHeight, HeightTwips(*image));
    // 240 above the text, 240 between and 240 below the buttons: a text height of 480 with buttons
    // of 420 puts the row at 960 and makes the client area 1620 high.
    const int buttonTop = textHeight + 480;
    const int clientHeight =
        buttonCount == 0 ? textHeight + 480 : textHeight + HeightTwips(first) + 720;
    box.setFixedSize(TwipsToPixels(clientWidth), TwipsToPixels(clientHeight));
    for (int i = 0; i < buttonCount; ++i)
    {
        QPushButton& button = *box.cmdButton[static_cast<std::size_t>(i)];
        MoveTwips(button, buttonLeft, buttonTop);
        buttonLeft += WidthTwips(button) + 120;
    }
}

frmMessageBox* MessageBox::Item(int index)
{
    try
    {
        return m_colBoxes.Item(index);
    }
    catch (const RuntimeError&)
    {
        return nullptr;
    }
}

frmMessageBox* MessageBox::Item(const QString& key)
{
    try
    {
        return m_colBoxes.Item(key);
    }
    catch (const RuntimeError&)
    {
        return nullptr;
    }
}

void MessageBox::MessageBoxCallbackProc(const QString& key, int result)
{
    TraceScope trace("MessageBox::MessageBoxCallbackProc", Procedure::Sub,
                     "Entering with parameters (%, %)", key, result);
    // Removed before the sinks run, so count() no longer includes the closing box when they ask.
    if (m_colBoxes.Contains(key))
        m_colBoxes.Remove(key);
    // A copy is walked, because a sink may connect or disconnect others while it runs; one
    // disconnected during this round is still called.
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks)
        sink(key, result);
}

int MessageBox::ConnectCallback(Callback sink)
{
    // Cookies count up from 1 and are not reused, so an old cookie cannot remove a later sink.
    sinks_.emplace_back(++nextCookie_, std::move(sink));
    return nextCookie_;
}

void MessageBox::DisconnectCallback(int cookie)
{
    std::erase_if(sinks_, [cookie](const auto& entry) { return entry.first == cookie; });
}

std::shared_ptr<MessageBox> sharedMessageBoxPointer()
{
    static std::shared_ptr<MessageBox> shared = MessageBox::Create();
    return shared;
}

int ShowMessage(const QString& prompt, int flags, const QString& title)
{
    QString key;
    return sharedMessageBox().MsgBoxEx(prompt, flags, title, QString(), 0, key, 0, nullptr,
                                       QString());
}

MessageBox& sharedMessageBox()
{
    return *sharedMessageBoxPointer();
}

} // namespace gui
