#pragma once
// The GUI's own input box: asks the user for one line of text. Modal,
// InputBoxEx returns the text (empty after Cancel or a close without a
// button; ButtonClicked tells them apart); modeless, it returns -1 at once
// and the answer arrives through InputBoxCallback. Flags: 0x1000 and
// 0x10000 topmost, 0x80000 prompt right-aligned, 0x400000 prompt centred,
// 0x800000 modeless, 0x4000000 password entry. The result 0 means the box
// could not be shown (a modeless key already open).

#include "gui/dialogs/messagebox/modMessageBox.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace gui
{

class frmInputBox;

class InputBox : public std::enable_shared_from_this<InputBox>
{
public:
    static constexpr int kModeless = 0x800000;
    static constexpr int kPassword = 0x4000000;

    static std::shared_ptr<InputBox> Create();
    ~InputBox();
    InputBox(const InputBox&) = delete;
    InputBox& operator=(const InputBox&) = delete;

    QVariant InputBoxEx(const QString& prompt, const std::optional<QString>& title,
                        const std::optional<QString>& defaultText, std::optional<double> x,
                        std::optional<double> y, const QString& helpFile, int helpContext,
                        int flags, const std::optional<QString>& key = std::nullopt);

    int ButtonClicked() const { return buttonClicked_; }
    int Flags = 65536;
    QString Title;
    double X = -1;
    double Y = -1;

    // The open modeless boxes.
    int count() const { return static_cast<int>(boxes_.size()); }
    frmInputBox* Item(int index);
    frmInputBox* Item(const QString& key);

    // Called by a box that a button closed.
    void InputBoxCallbackProc(QString key, int result);

    // The event InputBoxCallback(key, result, text); a handler may change
    // the result.
    using Callback = std::function<void(QString& key, int& result, QString& text)>;
    int ConnectCallback(Callback sink);
    void DisconnectCallback(int cookie);

private:
    InputBox();
    void SetPrompt(frmInputBox& box, const QString& prompt, int flags);
    void SetButtons(frmInputBox& box);
    void SetModal(frmInputBox& box, int flags);
    void SetFormLocation(frmInputBox& box, double x, double y);
    static bool IsSet(int flags, int value) { return modMessageBox::IsFlagSet(flags, value); }

    // Keys compare without regard to case; an empty key is a key too.
    int FindKey(const QString& key) const;

    std::vector<std::pair<QString, QPointer<frmInputBox>>> boxes_;
    int keyCount_ = 0;
    int buttonClicked_ = 0;
    std::vector<std::pair<int, Callback>> sinks_;
    int nextCookie_ = 0;
};

} // namespace gui
