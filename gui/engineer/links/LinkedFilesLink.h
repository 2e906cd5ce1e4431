#pragma once
// The linked files of a board program: the engineering window's command
// "ID_LinkedFiles" has them listed and the first opened in its text view.
// Installed by the results review for the program's life; without it the
// command is traced and the list stays as it was.

namespace gui
{

class frmEngineer;

class LinkedFilesLink
{
public:
    virtual ~LinkedFilesLink() = default;
    virtual void View_Linked_Files(frmEngineer& window) = 0;
};

} // namespace gui
