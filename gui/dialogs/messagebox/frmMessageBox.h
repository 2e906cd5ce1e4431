#pragma once
// The window of the GUI's own message box: up to four buttons, a prompt and
// a bold second prompt, one of eight icons, a time-out that answers Cancel
// (2), and letter keys that press the button they mark. The user cannot
// close it without a choice. Laid out by MessageBox::MsgBoxEx.

#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <memory>

namespace gui
{

class MessageBox;

class frmMessageBox final : public Form
{
public:
    frmMessageBox();

    std::array<QPushButton*, 4> cmdButton{};
    QLabel* lblPrompt = nullptr;
    QLabel* lblPrompt2 = nullptr;
    std::array<QLabel*, 8> imgIcon{};
    std::unique_ptr<GuiTimer> tmrCancel;

    // The instance to tell the result of a modeless box (set only for one);
    // the box keeps it alive while it is open.
    void SetOwner(std::shared_ptr<MessageBox> owner) { owner_ = std::move(owner); }
    const std::shared_ptr<MessageBox>& Owner() const { return owner_; }

    bool m_bDone = false;
    int m_lResult = 0;

    // What a button's tag holds after "#:" for the Help button.
    static QString GetHelpFile(const QString& tag);
    static int GetHelpContext(const QString& tag);

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Resize() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdButton_Click(int index);
    void tmrCancel_Timer();
    void Choose(int result);

    std::shared_ptr<MessageBox> owner_;
    bool shownOnce_ = false;
};

} // namespace gui
