#pragma once
// The shared wait window: a message beside an animated hourglass, and
// optionally a progress bar, shown modeless while the GUI waits for a long
// engine operation. Callers use the one shared window:
//
//     FormInstance<frmWait>().Wait(owner, caption, false);
//     ... the long operation, with UpdateCaption / UpdateProgress ...
//     FormInstance<frmWait>().CancelWait();
//
// The hourglass steps every 100 ms on the GUI's timer service while the
// GUI thread runs its loop. Layout in twips: 24-pixel margins; the text
// starts 2.25 margins plus one picture width from the left; the window
// (its client area: the window system adds its frame outside) keeps its
// designed width and takes the height of its content.

#include "gui/runtime/controls/ImageList.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"

#include <QLabel>

#include <memory>

namespace gui
{

class ProgressPicture;

class frmWait final : public Form
{
public:
    frmWait();
    ~frmWait() override;

    void Wait(QWidget* owner, const QString& caption, bool showProgress);
    void UpdateCaption(const QString& text);
    // Values above 100 become 100, below 0 become 0.
    void UpdateProgress(int percent);
    int GetProgress() const { return m_iProgress; }
    // Stops the hourglass and closes the window.
    void CancelWait();

    // The hourglass picture shown (1..11).
    int Frame() const { return m_iFrame; }

    QLabel* lblTitle;
    ProgressPicture* picProgress;
    ImageList imlFind;
    std::unique_ptr<GuiTimer> tmrFind;

    static constexpr int kWidthTwips = 5355;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayOutMessage(const QString& text);
    void LayOutHeight(bool withProgress);
    void Place();
    void Step();

    float m_sngTopMargin = 0;  // twips
    float m_sngLeftMargin = 0; // twips
    int m_iFrame = 1;
    int m_iProgress = 0;
};

// The progress bar of the wait window: a sunken frame and a bar in the
// selection colour for the percentage.
class ProgressPicture final : public QWidget
{
public:
    explicit ProgressPicture(QWidget* parent);
    void SetPercent(int percent);
    int Percent() const { return percent_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int percent_ = 0;
};

} // namespace gui
