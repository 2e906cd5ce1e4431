#pragma once
// A window's memory of where it was: attached when the window loads, the
// helper follows the window's moves and size changes in its normal state,
// writes its placement (twips), window state and always-on-top setting into
// the per-user settings store when it unloads, and, when asked, puts it back
// in the stored placement on attaching. Settings go under the application
// ProjectRegistryKey and the section FormName; an empty ProjectRegistryKey
// switches storing and restoring off.
//
// Only a sizeable window (one whose size the user can change) stores and
// restores its size; a sizeable window is kept within the screen's right
// and bottom edges, and a window that would lie off every screen comes back
// onto the primary one. Every step skips an error and goes on.

#include <QObject>
#include <QPointer>
#include <QString>

namespace gui
{

class Form;

class CFormHelper : public QObject
{
public:
    CFormHelper();
    ~CFormHelper() override;

    const QString& FormName() const { return formName_; }
    void SetFormName(const QString& name);
    const QString& ProjectRegistryKey() const { return projectRegistryKey_; }
    // Trimmed; the first doubled backslash made single; one leading and one
    // trailing backslash dropped.
    void SetProjectRegistryKey(const QString& key);
    bool AlwaysOnTop() const { return alwaysOnTop_; }
    // Without an attached window the value is not kept.
    void SetAlwaysOnTop(bool onTop);

    // A window without a name set takes the window's design name as FormName.
    void AttachForm(Form* window, bool restore);
    void DetachForm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AttachFormEx(Form& window, bool restore);
    void DoInitialise();
    void Restore(Form& window);
    void frmParent_Resize();
    void frmParent_Unload();
    bool Sizeable() const;
    double StoredNumber(const char* key, double current) const;

    QString formName_;
    QString projectRegistryKey_;
    bool alwaysOnTop_ = false;
    bool attached_ = false;
    QPointer<Form> frmParent_;
    float left_ = 0;
    float top_ = 0;
    float width_ = 0;
    float height_ = 0;
};

} // namespace gui
