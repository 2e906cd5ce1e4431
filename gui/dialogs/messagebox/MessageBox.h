#pragma once
// The GUI's own message box. MsgBoxEx builds a frmMessageBox, lays it out to
// fit its text and returns the user's answer; a modeless box returns -1 at
// once and its answer arrives later through MessageBoxCallback. Its flags
// take the Windows message-box values and add icons, a centred prompt, a box
// without buttons that only its time-out closes, and the modeless mode:
//
//   0..5 buttons; 0x8 computer, 0x10 critical, 0x20 question,
//   0x30 exclamation, 0x40 information, 0x80 key, 0x200000 chip,
//   0x2000000 the caller's picture; 0x100/0x200/0x300 default button 2/3/4;
//   0x1000 and 0x10000 topmost; 0x4000 Help button (with a help file);
//   0x80000 prompt right-aligned; 0x400000 prompt centred; 0x800000 modeless;
//   0x1000000 no buttons (dropped without a time-out).
//
// Results: 1 OK, 2 Cancel (and every time-out), 3 Abort, 4 Retry, 5 Ignore,
// 6 Yes, 7 No, -1 a modeless box was shown, 0 the box could not be shown or
// closed without a choice.

#include "gui/dialogs/messagebox/modMessageBox.h"
#include "gui/runtime/text/KeyedCollection.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace gui
{

class frmMessageBox;

class MessageBox : public std::enable_shared_from_this<MessageBox>
{
public:
    static std::shared_ptr<MessageBox> Create();
    ~MessageBox();
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

    int MsgBoxEx(const QString& prompt, int buttons, const QString& title, const QString& helpFile,
                 int helpContext, QString& key, int timeOut, const QPixmap* icon,
                 const QString& secondPrompt);

    // The number of open modeless boxes of this instance.
    int count() const { return m_colBoxes.Count(); }
    // The open modeless box at a 1-based position or with a key; null when none.
    frmMessageBox* Item(int index);
    frmMessageBox* Item(const QString& key);

    // Called by a closing modeless box.
    void MessageBoxCallbackProc(const QString& key, int result);

    // The event MessageBoxCallback(key, result): every sink connected.
    using Callback = std::function<void(const QString& key, int result)>;
    int ConnectCallback(Callback sink);
    void DisconnectCallback(int cookie);

private:
    MessageBox() = default;
    void SetPrompt(frmMessageBox& box, int buttons, const QString& prompt,
                   const QString& secondPrompt);
    int SetButtons(frmMessageBox& box, int buttons);
    int SetIcon(frmMessageBox& box, int buttons);
    void SetModal(frmMessageBox& box, int buttons);
    void SizeForm(frmMessageBox& box, int icon, int buttonCount, bool secondPrompt);
    static bool IsSet(int value, int mask) { return modMessageBox::IsFlagSet(value, mask); }

    KeyedCollection<QPointer<frmMessageBox>> m_colBoxes;
    int m_lKeyCount = 0;
    QString m_sHelp;
    std::vector<std::pair<int, Callback>> sinks_;
    int nextCookie_ = 0;
};

// The GUI's shared instance, created on first use.
MessageBox& sharedMessageBox();
// A box of the shared instance with only a prompt, flags and a title.
int ShowMessage(const QString& prompt, int flags, const QString& title);
std::shared_ptr<MessageBox> sharedMessageBoxPointer();

} // namespace gui
