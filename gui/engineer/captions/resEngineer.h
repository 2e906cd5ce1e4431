#pragma once
// The engineering window's caption module: every localisable text of the
// window from the string table at a language offset (button captions and
// tooltips, the window caption, the program list's column headers, the
// toolbar's texts by place, the title panels, the data panel's labels),
// the buttons' pictures, the program list refilled and the crawl-test
// window's icon; and the one engine question that decides the inspect
// button.

namespace gui
{
class frmEngineer;
}

namespace gui::resEngineer
{

// Runs its steps in order; from the font on, a step that fails (a string
// id without text, a tool path that does not resolve, a missing control or
// picture) is left undone and the next one runs. Nothing is reported. Each
// run also leaves cmdEndTrainingMode visible and disabled and
// inManualBareBoardTraining false.
void Resources_frmEngineer(frmEngineer& form, const int& languageOffset);

// The interface page's language change: the captions of the loaded
// engineering window in the language of the new offset; nothing while the
// window is not loaded.
void ChangeFormLanguage(int& languageOffset);

// True when the engine says the loaded board can be inspected (any non-zero
// answer); a failing call raises into the caller.
bool GetBoardReadyForInspection();

} // namespace gui::resEngineer
