#pragma once
// The files of a simulated-machine profile: the installation folder's
// configuration and the registry hive that chooses the machine's real device
// types, with the simulators behind the vendor calls:
//
// - frame store: the frame grabber ("euresys") over the simulated grabber
//   and camera; display "direct" onto the surface the GUI side binds;
// - stage and strobe: the MEI driver on the simulated motion controller
//   (the start-up commands in "asalrc");
// - lighting controller "default" on the pseudo-terminal of sim_lighting
//   (COM5), machine I/O "default" on that of sim_plc (COM6), on request a
//   "general" barcode reader on that of sim_barcode (COM7), else the dummy;
// - "UpdateErrorListDuringInspection" "True" (KT-4\GUISettings);
// - the board as the default board (data\names.txt), fiducials not needed
//   (data\config.txt);
// - the camera's scales and height calibration as the simulated camera sees
//   the board (data\scale.wqn, data\Paste_3D_Calibration_Data.txt).

#include "platform/sim/plc/LineConveyor.h"
#include "tools/siminstallation/InstallationTexts.h"
#include "tools/simmachine/lib/ProfileLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace kyv::simmachine
{

struct ProfileSettings
{
    std::string board;
    // The camera's frame, which the display surface must hold.
    int frameWidth = 1280;
    int frameHeight = 1024;
    // Fault knobs of the simulators, "<device>.<knob>=<value>"
    // (ProfileFaults.h).
    std::vector<std::string> faults = {};
    // The four input words the simulated PLC sends ("W0,W1,W2,W3", decimal);
    // empty: the machine ready (air pressure, scan lasers, no stop). sim_plc
    // refuses words it cannot send.
    std::string plcInputs = {};
    // A "general" serial barcode reader on the pseudo-terminal of
    // sim_barcode (COM7), its packets written to the named pipe
    // run/barcode.packets; off: the dummy reader.
    bool barcodeReader = false;
    // The boards' fiducials are located by the camera (the configuration
    // without "NoFiducialsNeeded").
    bool fiducialsNeeded = false;
    // The inspection unit's configuration "Active" false: the boards take
    // the older 2-D view road.
    bool olderRoad = false;
    // data\config.txt's "I" line: error images on, named by the board
    // barcode, the default limits.
    bool errorImages = false;
    // With errorImages: the error text composed beneath each error's display
    // image (the "I" line's seventh value 1).
    bool errorTextImages = false;
    // Dual-file processing on (data\config.txt's "D 2") with one pair in
    // data\DualFiles.xml: the board and "<board>_partner".
    bool dualFiles = false;
    // The conveyor width adjustment fitted: the machine-I/O key's
    // "AWAEnabled" "1", its width limits and "AwaPlxControlEnabled" "0"
    // (boards do not move the conveyor until the page's box is ticked).
    bool conveyorWidth = false;
    // A SECS/GEM host: sim_gem on loopback, its port in the registry
    // (SOFTWARE\Kyvora\GemServer, Port), data\config.txt with "G 1" and
    // "remotehostcontrol 1"; its record in run/gem.record, the lines written
    // to run/gem.commands injected.
    bool gemServer = false;
    // Boards arrive on the line: sim_plc's conveyor carries the boards the
    // upstream machine offers in and out, the camera looks at the board on
    // the table (run/table.scene), and the machine inspects each board that
    // arrives (data\config.txt's automatic board cycle, "di 1"). These are
    // offered from the start (a count of 0: none until "simmachine
    // arrivals"); nothing: no conveyor runs and the camera looks at the
    // profile's board.
    std::optional<kyv::sim::BoardOffer> arrivals = {};
    // A digital I/O board: sim_portboard behind the kernel port driver
    // (KYV_SIM_PORT_BOARD names its socket, run/portboard.socket; input
    // levels written to run/portboard.inputs), the device type "WinRT",
    // data\config.txt's "di 1" and the board's lines in data\opto_new.cfg.
    bool digitalIo = false;
    // A colour machine: the display key's "colour" display in "RGBPseudo"
    // mode (off: the direct grey display every other machine has).
    bool colourDisplay = false;
    // An off-line station: the device keys under a registry root of their
    // own (SOFTWARE\KyvoraOffline\), the inspection unit's 3-D sensor the
    // File image source replaying saved scans of the frame's width, and the
    // transfer program's "OfflineDirectory" naming c:\offline (made empty).
    bool offline = false;
};

// The device paths of the serial peers' pseudo-terminals.
struct PeerPorts
{
    std::string lighting;
    std::string plc;
    std::string barcode;   // empty without a barcode reader
    std::string gemServer; // sim_gem's port; empty without a GEM host
};

inline constexpr int kLightingPort = 5;
inline constexpr int kPlcPort = 6;
inline constexpr int kBarcodePort = 7;
// The name of the component library in data\config.txt.
using siminstall::kLibraryFile;

// Writes the installation's configuration files (replacing the profile's
// own, keeping a component library that is already there); false with
// `error` when one cannot be written.
bool WriteInstallationFiles(const ProfileLayout& layout, const ProfileSettings& settings,
                            std::string& error);

// Writes the machine hive into the registry folder (replacing it).
bool WriteMachineRegistry(const ProfileLayout& layout, const ProfileSettings& settings,
                          const PeerPorts& ports, std::string& error);

// The scales file's text: the simulated camera's pixel scales.
std::string ScalesFileText();
// The 3-D height calibration data file's text for the scene's laser.
std::string HeightCalibrationText();

} // namespace kyv::simmachine
