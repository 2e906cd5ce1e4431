/*
 * Creates the window's controls once, hidden, for MessageBox to fill in and show, and turns a
 * click, a letter key or the time-out into one result. An answering button and the timer both end
 * in Choose, which stores the result and unloads the window; Form_QueryUnload then passes it to
 * the owner of a modeless box. The Help button opens help instead and leaves the box open.
 */
#include "gui/dialogs/messagebox/frmMessageBox.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/messagebox/modMessageBox.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/Pictures.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace gui
{

namespace
{

constexpr const char* kTag = "Tag";
constexpr int kButtonWidth = 975;
constexpr int kButtonHeight = 420;
constexpr int kIconSize = 480;

} // namespace

frmMessageBox::frmMessageBox() : Form("frmMessageBox"), tmrCancel(Timers().CreateTimer())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 8.25));
    static const char* const captions[] = {"OK", "&No", "Cancel", "&Help"};
    for (int i = 0; i < 4; ++i)
    {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("cmdButton_%1").arg(i));
        button->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 9.75));
        // Keeps a button from becoming the default just by getting the focus;
        // MessageBox::SetButtons picks the default.
        button->setAutoDefault(false);
        SizeTwips(*button, kButtonWidth, kButtonHeight);
        button->hide();
        // Key presses go to the focused button first, so the letter keys have to be watched there
        // as well as on the form.
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this,
                [this, i] { Guarded("cmdButton_Click", [this, i] { cmdButton_Click(i); }); });
        cmdButton[static_cast<std::size_t>(i)] = button;
    }
    cmdButton[0]->setDefault(true);
    cmdButton[3]->setProperty(kTag, QStringLiteral("#:"));

    lblPrompt = new QLabel(QStringLiteral("#Prompt"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setFont(WindowsFont(QStringLiteral("Verdana"), 9.75));
    lblPrompt2 = new QLabel(this);
    lblPrompt2->setObjectName(QStringLiteral("lblPrompt2"));
    lblPrompt2->setTextFormat(Qt::PlainText);
    for (int i = 0; i < 8; ++i)
    {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("imgIcon_%1").arg(i));
        SizeTwips(*image, kIconSize, kIconSize);
        const QPixmap picture = MessageBoxIcon(i);
        if (!picture.isNull())
            image->setPixmap(picture);
        image->hide();
        imgIcon[static_cast<std::size_t>(i)] = image;
    }
    installEventFilter(this);
    tmrCancel->OnTick([this] { Guarded("tmrCancel_Timer", [this] { tmrCancel_Timer(); }); });
}

void frmMessageBox::Form_Load()
{
    const QString face = modMessageBox::GetMessageBoxFontName();
    QFont prompt = lblPrompt->font();
    // Copied before the form's font is replaced below, so the second prompt keeps the size 8.25
    // while the prompt has 9.75.
    QFont second = font();
    if (!face.isEmpty())
    {
        prompt.setFamily(face);
        second.setFamily(face);
    }
    second.setBold(true);
    lblPrompt->setFont(prompt);
    lblPrompt2->setFont(second);
    // The form takes the prompt's font because MessageBox::SetPrompt measures text with the form's
    // font.
    setFont(prompt);
    lblPrompt->setFont(prompt);
}

QString frmMessageBox::GetHelpFile(const QString& tag)
{
    // p is the 1-based position of the null character, 0 when there is none. For "#:a.hlp", null,
    // "5" it is 8, so mid(2, 5) gives "a.hlp" and GetHelpContext reads "5" from index 8. At p = 3
    // the file name is empty.
    const qsizetype p = tag.indexOf(QChar(0)) + 1;
    if (p > 3)
        return tag.mid(2, p - 3) + QChar(0);
    return {};
}

int frmMessageBox::GetHelpContext(const QString& tag)
{
    const qsizetype p = tag.indexOf(QChar(0)) + 1;
    if (p > 3)
        return tag.mid(p).toInt();
    return 0;
}

void frmMessageBox::cmdButton_Click(int index)
{
    const QString tag = cmdButton[static_cast<std::size_t>(index)]->property(kTag).toString();
    if (tag.startsWith(QStringLiteral("#:")))
    {
        QString file = GetHelpFile(tag);
        file.chop(file.endsWith(QChar(0)) ? 1 : 0);
        Help().ShowHelp(file, GetHelpContext(tag));
        return;
    }
    Choose(tag.toInt());
}

void frmMessageBox::tmrCancel_Timer()
{
    Choose(2);
}

void frmMessageBox::Choose(int result)
{
    // The timer stops first so that it cannot answer a second time. The result and m_bDone must be
    // set before Unload, since Form_QueryUnload reads both; messageBoxResult is what a waiting
    // modal MsgBoxEx returns.
    tmrCancel->SetEnabled(false);
    m_lResult = result;
    messageBoxResult = m_lResult;
    m_bDone = true;
    hide();
    Unload(UnloadMode::Code);
}

bool frmMessageBox::Form_QueryUnload(UnloadMode mode)
{
    // True refuses the unload, so the title bar's close button does nothing.
    if (mode == UnloadMode::ControlMenu)
        return true;
    if (m_bDone && owner_)
        owner_->MessageBoxCallbackProc(Tag, m_lResult);
    // Dropped after the callback, as this may be the last reference that keeps the owner alive.
    owner_.reset();
    return false;
}

void frmMessageBox::Form_Resize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize area = screen->size();
    move((area.width() - frameGeometry().width()) / 2,
         (area.height() - frameGeometry().height()) / 2);
}

void frmMessageBox::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    for (QPushButton* button : cmdButton)
        if (button->isDefault() && button->isVisible())
            button->setFocus();
    // Started here so that the time-out counts from the first showing; an interval of 0 means
    // none.
    if (tmrCancel->Interval() > 0 && !tmrCancel->Enabled())
        tmrCancel->SetEnabled(true);
}

bool frmMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return Form::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text().toLower();
    // Enter and Escape give control characters or no text, so they pass on to the usual handling
    // of default and cancel buttons.
    if (typed.size() != 1 || !typed.at(0).isPrint())
        return Form::eventFilter(watched, event);
    for (QPushButton* button : cmdButton)
    {
        if (!button->isVisible())
            continue;
        const QString caption = button->text();
        const qsizetype mark = caption.indexOf(u'&');
        if (mark < 0 || mark + 1 >= caption.size())
            continue;
        if (caption.at(mark + 1).toLower() == typed.at(0))
        {
            // The click may already have unloaded the box, so the loop ends here and the key
            // counts as used.
            button->click();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace gui
