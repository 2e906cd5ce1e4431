#pragma once
// The three plain functions through which the older code reaches the serial
// lighting controller; each does nothing (and answers 0) without one.

#include <cstddef>

// Copies the controller's type text into `buffer` (room bytes, cut to fit);
// 1 when there is a controller, 0 otherwise.
int lcio_get_controller_type(char* buffer, std::size_t room);
void lcio_create_ring_string_and_send(int ringMask, int segmentMask, int third);
void lcio_initialise_sub_mode_info();
