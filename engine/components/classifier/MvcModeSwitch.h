#pragma once
// The chip classifier's training-mode switch: leaving good training writes
// the good samples, leaving bad training writes the bad samples and rebuilds
// the database from the training files, a fresh good training deletes the
// earlier set. Switches come from request threads (the snap settings line,
// the results module, the saved-image script): each holds the classifier's
// mode-switch lock, so it never runs while a component is classified, and
// the rebuild never overlaps a classification.

// Switches to mode & 3 (0 off, 1 good training, 2 bad training, 3
// classifying). value is the older interface's and unused. A fresh start
// (not 0) entering mode 1 deletes the earlier training set. "!Training Mode
// %d" goes to log/errors.log when the mode changed. The mode the classifier
// is in afterwards (a rebuild that finds no good or no bad data turns it
// off).
int change_mvc_training_mode(int mode, int value, int freshStart);
// Mode & 3 = 1 always starts a fresh set; any other mode switches plainly.
int set_mvc_training_mode(int mode);
