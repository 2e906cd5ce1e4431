/*
 * Puts up the input box's window and reports how it was closed. The constructor lays out the
 * controls and wires both buttons to cmdButton_Click, which records the button and the text and
 * unloads the window; Form_QueryUnload then passes the result to the owner, or refuses a close
 * from the window menu. The button tags hold the ids, so they must be set before a click.
 */
#include "gui/dialogs/inputbox/frmInputBox.h"

#include "gui/dialogs/inputbox/InputBox.h"
#include "gui/dialogs/messagebox/modMessageBox.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

namespace
{

constexpr const char* kInputTag = "Tag";

QPushButton* NewInputButton(QWidget* window, int index, const char* caption, int top)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), window);
    button->setObjectName(QStringLiteral("cmdButton_%1").arg(index));
    // With auto-default off, a button that gets the focus does not become the default, so
    // cmdButton[0] keeps that role.
    button->setAutoDefault(false);
    // In twips: the right edge, 4680 + 975 = 5655, meets that of the text field, 120 + 5535, and
    // leaves a margin of 120 in the window's 5775.
    PlaceTwips(*button, 4680, top, 975, 375);
    button->hide();
    return button;
}

} // namespace

frmInputBox::frmInputBox()
    : Form("frmInputBox"), lblPrompt(new QLabel(QStringLiteral("#Prompt"), this)),
      txtInput(new QLineEdit(this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(WindowsFont(QStringLiteral("Verdana"), 7.5));
    SizeTwips(*this, 5775, 1515);
    setFixedSize(size());
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setWordWrap(true);
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(*lblPrompt, 120, 120, 4395, 795);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    PlaceTwips(*txtInput, 120, 1080, 5535, 312);
    cmdButton[0] = NewInputButton(this, 0, "OK", 120);
    cmdButton[1] = NewInputButton(this, 1, "Cancel", 540);
    cmdButton[0]->setDefault(true);
    for (int i = 0; i < 2; ++i)
        connect(cmdButton[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { Guarded("cmdButton_Click", [this, i] { cmdButton_Click(i); }); });
}

void frmInputBox::Form_Load()
{
    TraceScope trace("frmInputBox::Form_Load", Procedure::Sub);
    const QString face = modMessageBox::GetMessageBoxFontName();
    QFont prompt = lblPrompt->font();
    if (!face.isEmpty())
        prompt.setFamily(face);
    lblPrompt->setFont(prompt);
    setFont(prompt);
    cmdButton[0]->setProperty(kInputTag, QStringLiteral("1"));
    cmdButton[1]->setProperty(kInputTag, QStringLiteral("2"));
}

void frmInputBox::Form_Activate()
{
    // Not traced: it runs inside the window system's activation, and a trace
    // waits for the engine, letting a closed box be deleted under Qt's feet.
    txtInput->selectAll();
    txtInput->setFocus();
}

void frmInputBox::cmdButton_Click(int index)
{
    TraceScope trace("frmInputBox::cmdButton_Click", Procedure::Sub, "Entering with parameters (%)",
                     index);
    // Form_QueryUnload and the callback use the id, the text and the closed-by-button flag, so all
    // three must be set before Unload. Cancel stores the text too; InputBoxEx leaves it out of its
    // result.
    buttonId_ = cmdButton[static_cast<std::size_t>(index)]->property(kInputTag).toInt();
    inputBoxText = txtInput->text();
    closedByButton_ = true;
    hide();
    Unload(UnloadMode::Code);
}

bool frmInputBox::Form_QueryUnload(UnloadMode mode)
{
    TraceScope trace("frmInputBox::Form_QueryUnload", Procedure::Sub);
    if (mode == UnloadMode::ControlMenu)
        return trace.Exit(true);
    if (closedByButton_ && owner_)
        owner_->InputBoxCallbackProc(Tag, buttonId_);
    // Gives up the shared ownership only after the callback, which still needs the owner; held
    // longer, it would keep the InputBox alive with the window.
    owner_.reset();
    return false;
}

} // namespace gui
