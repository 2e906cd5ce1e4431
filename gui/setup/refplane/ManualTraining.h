#pragma once
// Manual bare-board training started from the reference-plane page (Update)
// or its new-vendor dialog: the engine trains the vendor on the boards the
// engineer inspects next, until the engineering window's End Training
// command or the end-training page ends it. Meanwhile the preference window
// shows the end-training page in place of the reference-plane page.

#include <QString>

namespace gui
{

// The engine enters training for the vendor (a new one, or the retraining
// of one); the engineering window marks the training and enables its End
// Training command.
void BeginManualTraining(const QString& vendor);
// The preference window unloads (its pages store their values).
void ClosePreferenceWindow();

} // namespace gui
