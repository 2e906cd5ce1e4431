#pragma once
// The start-up codes of the type library's StartupError, as the frame returns
// them; 17 (the reference planes) has no constant in the type library.

enum FrameStartupCode : int
{
    kStartupOK = 0,
    kStartupGeneralError = 1,
    kStartupWorkingDirectory = 2,
    kStartupDisplay = 4,
    kStartupFrameStore = 5,
    kStartupDigitalIO = 6,
    kStartupBarcode = 10,
    kStartupAsalrc = 11,
    kStartupPLC = 12,
    kStartupConfig = 13,
    kStartupMachineIO = 14,
    kStartupLightingController = 15,
    kStartupReferencePlane = 17,
};
