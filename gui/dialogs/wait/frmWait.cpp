/*
 * Shows a small message window with an animated hourglass and, on request, a progress bar. Wait
 * resets the state, lays out the message, shows the window and starts the timer, whose ticks step
 * the picture until CancelWait stops it and unloads the window. Layout runs in two stages:
 * LayOutMessage sizes the label, then LayOutHeight reads that size to place the controls and fix
 * the window's height. ProgressPicture draws the bar itself from the percentage it was last given.
 */
#include "gui/dialogs/wait/frmWait.h"

#include "gui/dialogs/wait/Hourglass.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/GuiText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace gui
{

namespace
{

constexpr int kMarginPixels = 24;
constexpr int kProgressHeightTwips = 255;
constexpr int kTitleText = 4096; // "Please wait..."

int Twips(float value)
{
    return static_cast<int>(value);
}

} // namespace

frmWait::frmWait()
    : Form("frmWait"), lblTitle(new QLabel(this)), picProgress(new ProgressPicture(this)),
      imlFind(QSize(kHourglassWidth, kHourglassHeight)), tmrFind(Timers().CreateTimer())
{
    setWindowTitle(QStringLiteral("Please wait..."));
    // With CustomizeWindowHint, only the parts named are asked for, so the title bar comes without
    // a close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetControlBox(false);
    setFont(WindowsFont(QStringLiteral("Arial"), 9));
    SizeTwips(*this, kWidthTwips, 1995);

    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);
    lblTitle->setTextFormat(Qt::PlainText); // "&" shows as it is
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTitle->setFont(WindowsFont(QStringLiteral("Verdana"), 11.25));
    lblTitle->setText(QStringLiteral("Please wait..."));
    PlaceTwips(*lblTitle, 1020, 180, 1365, 240);

    picProgress->setObjectName(QStringLiteral("picProgress"));
    PlaceTwips(*picProgress, 1020, 720, 2415, kProgressHeightTwips);

    // Added in order, so that a picture's number is also its index in the list, which Step and
    // paintEvent count from 1.
    for (int frame = 1; frame <= kHourglassFrames; ++frame)
        imlFind.Add(HourglassPicture(frame));
    tmrFind->SetInterval(100);
    tmrFind->SetEnabled(false);
    tmrFind->OnTick([this] { Step(); });
}

frmWait::~frmWait() = default;

void frmWait::Form_Load()
{
    Place();
}

void frmWait::Form_Resize()
{
    Place();
}

void frmWait::Wait(QWidget* owner, const QString& caption, bool showProgress)
{
    // The margins come first because both layout methods and the painting read them.
    m_sngTopMargin = static_cast<float>(PixelsToTwips(kMarginPixels));
    m_sngLeftMargin = static_cast<float>(PixelsToTwips(kMarginPixels));
    m_iProgress = 0;
    picProgress->SetPercent(0);
    LayOutMessage(caption);
    if (const auto title = LoadText(kTitleText))
        setWindowTitle(*title);
    m_iFrame = 1;
    // The flag is passed on because the bar's own visibility is set only afterwards.
    LayOutHeight(showProgress);
    picProgress->setVisible(showProgress);
    ShowModeless(owner);
    update();
    // Lets the window appear and paint before Wait returns, as the caller may then be busy for a
    // while.
    QCoreApplication::processEvents();
    tmrFind->SetEnabled(true);
}

void frmWait::UpdateCaption(const QString& text)
{
    LayOutMessage(text);
    // isHidden tells whether the bar itself was hidden; isVisible would also be false whenever the
    // window is not showing.
    LayOutHeight(!picProgress->isHidden());
}

void frmWait::UpdateProgress(int percent)
{
    // The bar's drawing relies on this range: 130 becomes 100 and -5 becomes 0.
    m_iProgress = std::clamp(percent, 0, 100);
    picProgress->SetPercent(m_iProgress);
}

void frmWait::CancelWait()
{
    // Stopped first, so that no tick steps the picture of a window that is closing.
    tmrFind->SetEnabled(false);
    Unload(UnloadMode::Code);
}

// The text beside the hourglass, as wide as the window leaves it, as high as
// its wrapped lines.
void frmWait::LayOutMessage(const QString& text)
{
    lblTitle->setText(text);
    // In pixels, with a margin of 24 and a picture 50 wide, the text starts at 54 + 50 = 104,
    // which is 30 to the right of the picture's edge at 74.
    const int left = Twips(2.25f * m_sngLeftMargin) + PixelsToTwips(imlFind.ImageSize().width());
    const int textWidth = PixelsToTwips(width()) - left - Twips(m_sngLeftMargin);
    const int textHeight = PixelsToTwips(lblTitle->heightForWidth(TwipsToPixels(textWidth)));
    PlaceTwips(*lblTitle, left, PixelsToTwips(lblTitle->y()), textWidth, textHeight);
}

void frmWait::LayOutHeight(bool withProgress)
{
    const int top = Twips(m_sngTopMargin);
    const int labelLeft = PixelsToTwips(lblTitle->x());
    const int labelWidth = PixelsToTwips(lblTitle->width());
    const int labelHeight = PixelsToTwips(lblTitle->height());
    int clientHeight = 0;
    if (withProgress)
    {
        MoveTwips(*lblTitle, labelLeft, top);
        const int barTop = top + labelHeight + top;
        PlaceTwips(*picProgress, labelLeft, barTop, labelWidth, kProgressHeightTwips);
        clientHeight = barTop + kProgressHeightTwips + top;
    }
    else
    {
        const int imageHeight = PixelsToTwips(imlFind.ImageSize().height());
        if (labelHeight > imageHeight)
        {
            MoveTwips(*lblTitle, labelLeft, top);
            clientHeight = labelHeight + 2 * top;
        }
        else
        {
            // The picture sets the height and the label is centred beside it. At 15 twips a pixel
            // that is 1125 + 2 * 360 = 1845, and a label 240 high goes to (1845 - 240) / 2 = 802.
            clientHeight = imageHeight + 2 * top;
            MoveTwips(*lblTitle, labelLeft, (clientHeight - labelHeight) / 2);
        }
    }
    setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(clientHeight));
    // Follows the resize because the position is worked out from the window's new size.
    Place();
}

// Centred across, 40 % of the free height from the top.
void frmWait::Place()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A window of 240 x 123 on a 1024 x 768 screen leaves 784 x 645 and goes to (392, 258).
    const QSize free = (screen ? screen->size() : QSize(1024, 768)) - size();
    move(free.width() / 2, static_cast<int>(free.height() * 0.4));
}

void frmWait::Step()
{
    ++m_iFrame;
    // After the last picture, 11, the count reaches 12 and goes back to 1.
    if (m_iFrame > imlFind.Count())
        m_iFrame = 1;
    update();
}

void frmWait::paintEvent(QPaintEvent* event)
{
    Form::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(TwipsToPixels(Twips(m_sngLeftMargin)), TwipsToPixels(Twips(m_sngTopMargin)),
                       imlFind.Image(m_iFrame));
}

ProgressPicture::ProgressPicture(QWidget* parent) : QWidget(parent) {}

void ProgressPicture::SetPercent(int percent)
{
    percent_ = percent;
    // Paints at once instead of waiting for the event loop, so the bar moves even while the caller
    // keeps working.
    repaint();
}

void ProgressPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

// A sunken frame (button shadow above and left, 3-D highlight below and
// right) and, above 0 %, a bar in the selection colour from (1, 1) to the
// share of the inner width.
void ProgressPicture::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    // For a width of 102 each percent is one pixel: 50 % ends the bar at x = 50 and 100 % at x =
    // 100, inside the frame.
    const float barRight = static_cast<float>(percent_) * (static_cast<float>(w - 2) / 100.0f);
    QPainter painter(this);
    painter.fillRect(rect(), FromVbColour(kButtonFace));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, w - 1, 0);
    painter.drawLine(0, 0, 0, h - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, h - 1, w, h - 1);
    painter.drawLine(w - 1, 0, w - 1, h);
    // At 0 % the bar's right end would lie left of its start at 1, so nothing is drawn.
    if (percent_ > 0)
        painter.fillRect(QRectF(QPointF(1, 1), QPointF(barRight, h - 2)),
                         palette().color(QPalette::Highlight));
}

} // namespace gui
