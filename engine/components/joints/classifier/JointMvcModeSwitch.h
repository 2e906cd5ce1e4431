#pragma once
// The operator's switch of the joint classifier's mode, with the board's
// status file ("ON " while training is wanted) kept beside it:
//   0 mark on, one step on;   1, 2 one step on;   3 mark off, off;
//   4 mark on, inspecting;    5 mark off, off;    other actions nothing.
// A missing or empty status file, or a board name that is no safe file
// name, leaves the file alone; the mode still changes.

// Runs switch_joint_mvc_mode with the action; 0.
int joint_mvc_mode_command(int action);
void switch_joint_mvc_mode(int action);
