#pragma once
// The joint classifier's part of a board load (post-reflow boards, lighting
// application 9, classifier enabled): its models are reset and the board's
// status file data/Mv/mvc_<board>/mvc_<board>_status.txt ("ON " while
// training is wanted, else "OFF") sets the starting mode; a missing one is
// created "OFF".

void load_joint_classifier_state();
