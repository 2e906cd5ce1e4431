/*
 * Reads the prompt and button fonts from the system and turns style flags into an alignment and a
 * topmost setting.
 */
#include "gui/dialogs/messagebox/modMessageBox.h"

#include <QFontDatabase>

namespace gui::modMessageBox
{

QString GetMessageBoxFontName()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QString GetButtonFontName()
{
    return QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
}

Qt::Alignment PromptAlignment(int flags)
{
    if (IsFlagSet(flags, 0x80000))
        return Qt::AlignRight | Qt::AlignTop;
    if (IsFlagSet(flags, 0x400000))
        return Qt::AlignHCenter | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

void SetTopmost(QWidget& box, int flags)
{
    // Qt hides a visible window when its flags change, so this has to run before the box is shown.
    box.setWindowFlag(Qt::WindowStaysOnTopHint,
                      IsFlagSet(flags, 0x1000) || IsFlagSet(flags, 0x10000));
}

} // namespace gui::modMessageBox
