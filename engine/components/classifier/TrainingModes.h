#pragma once
// The training modes of the two nearest-neighbour classifiers: 0 off, 1 good
// training, 2 bad training (the joint classifier's autotrain), 3 classifying.
// The chip mode is one value; the joint mode is a counter read modulo 4 that
// the joint classifier steps. Read from the scan thread and from bus
// requests (the machine status line), so the values are atomic.

int get_mvc_training_mode();
// Stores the chip mode (modulo 4, so 4 never occurs) and nothing else: the
// mode switch (MvcModeSwitch.h) and the database loader own this.
void store_mvc_training_mode(int mode);

int get_joint_mvc_training_mode();
void joint_mvc_increment_mode();
void joint_mvc_decrement_mode();
void joint_mvc_reset_mode();
void set_joint_mvc_inspecting();
void set_joint_mvc_training();
// The configuration's training permission: a value outside 0-1 is taken as 0.
void set_joint_mvc_training_permission(int permission);
// The raw counter (tests and the joint classifier's status).
int joint_mvc_mode_counter();
// The operator's mode switch moves the counter whatever the permission:
// one step on (the new counter), or a value set.
int step_joint_mvc_mode_counter();
void store_joint_mvc_mode_counter(int counter);
