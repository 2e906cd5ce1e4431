#pragma once
// The line settings of a serial port in the codes the engine keeps in the
// registry (those of a Windows device-control block), and their translation
// to termios.
//
// Parity: 0 none, 1 odd, 2 even, 3 mark, 4 space (mark and space through
// CMSPAR). Stop bits: 0 one, 2 two, 1 one and a half, which termios cannot
// set: it becomes two stop bits and the translation says so in a note.

#include <string>

#include <termios.h>

namespace kyv::serial
{

struct PortSettings
{
    int baudRate = 9600;
    int parity = 0;
    int byteSize = 8;
    int stopBits = 0;
};

// The baud rates a port accepts, in rising order: the usual table from 110
// to 230400 bits per second.
const int* SupportedBaudRates(int* count);

// Makes `attributes` a raw line with no flow control: receiver on, modem
// lines ignored, no echo, no translation, reads that return at once. Speed,
// byte size, parity and stop bits are left as they are.
void MakeRawLine(termios& attributes);

// Puts `settings` into `attributes` on top of a raw line. False with `error` naming the refused
// value; true with `note` set when a value had to be changed (stop-bit code 1).
bool ApplySettings(const PortSettings& settings, termios& attributes, std::string& error,
                   std::string& note);

// What `taken` (the line as the device keeps it) lacks of `wanted`, as text
// ("8 data bits, no parity"); empty when speed, byte size, parity and stop
// bits are as wanted.
std::string DescribeDifferences(const termios& wanted, const termios& taken);

} // namespace kyv::serial
