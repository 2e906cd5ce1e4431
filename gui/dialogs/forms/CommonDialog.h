#pragma once
// A save-file dialog whose settings are kept by its window: title, file name,
// filter, initial folder, flags and whether cancelling raises an error. It is
// shown through the file-dialog service.

#include <QString>

namespace gui
{

class CommonDialog
{
public:
    // The flag that asks before an existing file is overwritten.
    static constexpr int kOverwritePrompt = 0x2;

    QString DialogTitle;
    QString FileName;
    QString Filter;
    QString InitDir;
    int Flags = 0;
    // True: a cancelled dialog raises error 32755.
    bool CancelError = false;

    // Shows the save dialog; FileName receives the choice.
    void ShowSave();
};

} // namespace gui
