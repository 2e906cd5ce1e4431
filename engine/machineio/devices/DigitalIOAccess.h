#pragma once
// The older code's byte access to the OPTO22 board by absolute port address
// (544, 0x220, onwards) through the engine's digital I/O device.

// The byte at `address`; -1 when there is no engine global information or no
// digital I/O device.
int digital_io_read(int address);
// 1 when written, 0 when the device refused; -1 when there is none.
int digital_io_write(int address, int value);
