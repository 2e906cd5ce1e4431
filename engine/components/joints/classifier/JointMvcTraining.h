#pragma once
// The joint classifier's settings, mode and life on a board: the mode
// switch, the reset at board load, the status text and the end-of-board
// build that moves the mode on as models become available.

// The configuration's settings ("jo" line): enable (1 active), training
// permission and the feature-set variant of new models.
int get_joint_mvc_enable();
int get_joint_mvc_permission();

inline constexpr int JOINT_MVC_AUTOTRAIN = 2;
inline constexpr int JOINT_MVC_INSPECTING = 3;

// Sets the mode to n & 3, loads what it needs, shows the status; the mode.
int set_joint_mvc_training_mode(int n);
int get_joint_mvc_mode();
// Takes the mode from the mode counter (after the counter was stepped) and
// shows the status; the mode.
int joint_mvc_mode_from_counter();
// The mode's status text ("Joint MVC : training  " ...).
const char* joint_mvc_status_text(int mode);
void show_joint_mvc_status();
// Mode counter 0, every model slot and population entry blanked.
void reset_joint_mvc_models();
// Builds the models that the board's samples allow and moves the mode; 0.
int late_joint_mvc_build();
