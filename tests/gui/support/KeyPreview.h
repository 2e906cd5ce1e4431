#pragma once
// The engineer window's key preview as a test stands it in: every key typed
// into it (QTest) is turned into the window code's key code and shift state
// and handed to General.ProcessKeyDown first, as that window's preview does.

#include <QWidget>

namespace guitest
{

class KeyPreview final : public QWidget
{
public:
    // The last key was swallowed (its code and shift state set to 0).
    bool swallowed = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace guitest
