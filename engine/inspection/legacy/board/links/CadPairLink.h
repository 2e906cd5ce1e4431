#pragma once
// What the board entry needs of the board description's CAD-file handling:
// the fixed top/bottom pair, dual-lane switching, the barcode-chosen
// program, the correct-file check and the board's own bad-panel check.
// Until that code installs its link no pair is configured, nothing
// switches, every file is the correct one and no bad-panel check is allowed
// (each default logged once).

#include "engine/frame/links/LinkSlot.h"

struct CadPairLink
{
    virtual ~CadPairLink() = default;
    virtual bool CanSwitchFileInFixedSequence();
    virtual bool CanSwitchFileOnDualLane();
    // Loads the pair's file of `side` (-1: the other one); non-zero when a
    // file was loaded.
    virtual int GetAndLoadOtherCadFileOfPair(int side);
    // The lane whose file a dual-lane machine needs now.
    virtual int CurrentLane();
    // -1 refuses the board.
    virtual int SwitchPlxFileBasedOnBarcodes();
    virtual void CheckAndLoadCorrectFile();
    // 0 forbids the bad-panel check, 2 takes the bad panel from the barcode.
    virtual int OkToCheckBadPanels();
    virtual int BadPanelFromBarcode();
    // The board line's position for a dual-line machine.
    virtual void PutLinePosition(int mode);
};

CadPairLink& cad_pair_link();
LinkInstallation<CadPairLink> install_cad_pair_link(CadPairLink& link);
