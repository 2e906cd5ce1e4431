/*
 * Runs an input box from creation to answer. InputBoxEx builds a frmInputBox, makes this object
 * its owner and shows it; a button click stores the text in the shared inputBoxText, and the
 * closing box calls InputBoxCallbackProc, which runs the handlers and records the button. A modal
 * call then returns its result from those two values, while a modeless box stays in boxes_ under
 * its key until its callback removes it.
 */
#include "gui/dialogs/inputbox/InputBox.h"

#include "gui/dialogs/inputbox/frmInputBox.h"
#include "gui/dialogs/messagebox/modMessageBox.h"
#include "gui/dialogs/utilities/System.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/QtServices.h"
#include "gui/runtime/trace/TraceScope.h"

#include <stdexcept>

namespace gui
{

std::shared_ptr<InputBox> InputBox::Create()
{
    return std::shared_ptr<InputBox>(new InputBox());
}

InputBox::InputBox() : Title(ProgramTitle()) {}

InputBox::~InputBox()
{
    // Closed from code: no callbacks.
    while (!boxes_.empty())
    {
        // The pointer is taken out and the entry erased before Unload, so the loop gets shorter on
        // each pass even if the window is already gone.
        QPointer<frmInputBox> box = boxes_.front().second;
        boxes_.erase(boxes_.begin());
        if (box)
        {
            box->SetOwner(nullptr);
            box->Unload(UnloadMode::Code);
        }
    }
}

int InputBox::FindKey(const QString& key) const
{
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The index counts from 1, so Item(1) is boxes_[0]. Out of range gives null, as does an entry
// whose window has been deleted, since a QPointer clears itself.
frmInputBox* InputBox::Item(int index)
{
    if (index < 1 || index > count())
        return nullptr;
    return boxes_[static_cast<std::size_t>(index - 1)].second.data();
}

frmInputBox* InputBox::Item(const QString& key)
{
    const int at = FindKey(key);
    return at < 0 ? nullptr : boxes_[static_cast<std::size_t>(at)].second.data();
}

QVariant InputBox::InputBoxEx(const QString& prompt, const std::optional<QString>& title,
                              const std::optional<QString>& defaultText, std::optional<double> x,
                              std::optional<double> y, const QString& helpFile, int helpContext,
                              int flags, const std::optional<QString>& key)
{
    // The default text of a password box is a secret too.
    const bool password = IsSet(flags, kPassword);
    TraceScope trace(
        "InputBox::InputBoxEx", Procedure::Function,
        "Entering with parameters (%, %, %, %, %, %, %, %, %)", prompt, title.value_or(QString()),
        password ? TraceValue(Secret{}) : TraceValue(defaultText.value_or(QString())),
        x.value_or(X), y.value_or(Y), helpFile, helpContext, flags, key.value_or(QString()));
    QPointer<frmInputBox> box;
    try
    {
        box = new frmInputBox();
        box->Load();
        SetPrompt(*box, prompt, flags);
        const QString caption = title.value_or(Title);
        box->setWindowTitle(caption.isEmpty() ? ProgramTitle() : caption);
        SetButtons(*box);
        SetModal(*box, flags);
        System::DisableFormCloseOption(*box);
        box->txtInput->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        box->txtInput->setText(defaultText.value_or(QString()));
        // The box shares ownership from here on, so this object lives at least until the box drops
        // it in Form_QueryUnload or the catch block below clears it.
        box->SetOwner(shared_from_this());
        buttonClicked_ = 0;
        SetFormLocation(*box, x.value_or(X), y.value_or(Y));
        if (IsSet(flags, kModeless))
        {
            // Without a key a running number is used: "1", then "2". It can meet a key that a
            // caller chose, and then the call ends in the catch block with 0.
            const QString boxKey = key ? *key : QString::number(++keyCount_);
            if (FindKey(boxKey) >= 0)
                throw std::runtime_error("the key is already in the collection");
            box->Tag = boxKey;
            boxes_.emplace_back(boxKey, box);
            inputBoxText.clear();
            box->ShowModeless(nullptr);
            DoEvents();
            return trace.Exit(QVariant(-1));
        }
        inputBoxText.clear();
        box->ShowModal(nullptr);
        if (box)
            box->Unload(UnloadMode::Code); // closed without a button
        // The callback has set buttonClicked_ by now, with any change a handler made: a handler
        // that turns 1 into 2 makes this return the empty string although OK was clicked.
        if (buttonClicked_ == 0 || buttonClicked_ == 2)
            return trace.Exit(QVariant(QString()));
        return trace.Exit(QVariant(inputBoxText));
    }
    catch (const std::exception&)
    {
        if (box)
        {
            box->SetOwner(nullptr);
            box->hide();
            box->Unload(UnloadMode::Code);
        }
        return QVariant(0);
    }
}

void InputBox::SetPrompt(frmInputBox& box, const QString& prompt, int flags)
{
    TraceScope trace("InputBox::SetPrompt", Procedure::Sub);
    box.lblPrompt->setText(prompt);
    box.lblPrompt->setAlignment(modMessageBox::PromptAlignment(flags));
}

void InputBox::SetButtons(frmInputBox& box)
{
    TraceScope trace("InputBox::SetButtons", Procedure::Sub);
    static const char* const captions[] = {"OK", "Cancel"};
    const QString face = modMessageBox::GetButtonFontName();
    for (std::size_t i = 0; i < box.cmdButton.size(); ++i)
    {
        QPushButton* button = box.cmdButton[i];
        button->setText(QString::fromLatin1(captions[i]));
        // The tag becomes the button's id: cmdButton[0] gets "1" and cmdButton[1] gets "2", which
        // cmdButton_Click reads back as a number.
        button->setProperty("Tag", QString::number(i + 1));
        button->show();
        if (!face.isEmpty())
        {
            QFont font = button->font();
            font.setFamily(face);
            button->setFont(font);
        }
    }
    box.SetCancelButton(box.cmdButton[1]);
}

void InputBox::SetModal(frmInputBox& box, int flags)
{
    TraceScope trace("InputBox::SetModal", Procedure::Sub);
    modMessageBox::SetTopmost(box, flags);
}

void InputBox::SetFormLocation(frmInputBox& box, double x, double y)
{
    TraceScope trace("InputBox::SetFormLocation", Procedure::Sub);
    const QSize screen = ScreenTwips();
    const int width = PixelsToTwips(box.width());
    const int height = PixelsToTwips(box.height());
    // A negative coordinate, the initial value of X and Y, centres the box on that axis: a box
    // 5775 twips wide on a screen of 28800 gets left = (28800 - 5775) / 2 = 11512. Zero is a real
    // position.
    const int left = x < 0 ? (screen.width() - width) / 2 : static_cast<int>(x);
    const int top = y < 0 ? (screen.height() - height) / 2 : static_cast<int>(y);
    MoveTwips(box, left, top);
}

void InputBox::InputBoxCallbackProc(QString key, int result)
{
    TraceScope trace("InputBox::InputBoxCallbackProc", Procedure::Sub,
                     "Entering with parameters (%, %)", key, result);
    // Keeps this object alive while the handlers run.
    const std::shared_ptr<InputBox> self = shared_from_this();
    QString text = inputBoxText;
    // A copy, so a handler may connect or disconnect callbacks without breaking this loop.
    // Handlers run in the order they were connected, and each sees the key, result and text as the
    // one before left them.
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks)
        if (sink)
            sink(key, result, text);
    buttonClicked_ = result;
    // A modal box is not in the collection; its empty key names no box.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
        if (it->first.compare(key, Qt::CaseInsensitive) == 0 && !it->second.isNull() &&
            it->second->Tag == key)
        {
            // Erasing invalidates the iterator, so the loop must stop here; InputBoxEx refuses a
            // key already present in any case, so no second entry can match.
            boxes_.erase(it);
            break;
        }
}

int InputBox::ConnectCallback(Callback sink)
{
    sinks_.emplace_back(++nextCookie_, std::move(sink));
    return nextCookie_;
}

void InputBox::DisconnectCallback(int cookie)
{
    std::erase_if(sinks_, [cookie](const auto& entry) { return entry.first == cookie; });
}

} // namespace gui
