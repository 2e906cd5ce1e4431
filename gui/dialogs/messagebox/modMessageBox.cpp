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

} // namespace gui::modMessageBox
