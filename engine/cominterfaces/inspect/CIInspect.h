#pragma once
// The IInspect implementation object (interface place 10): so far only the
// GUI's start-up call. Further IInspect methods add their bodies here.

#include "Veskor/IInspectOperations.h"

#include <string>

class CIInspect : public kyv::comobject::IInspectOperations
{
public:
    using IInspectOperations::IInspectOperations;

    // Whether this engine is an off-line station (the cached registry-root test).
    int IsOffline(bool* offline) override;

    // --- Off-line inspection of saved images (CIInspectOffline.cpp) ---
    // One saved image inspected again as the current component; a missing
    // file shows how to reinspect. The preview copy is refreshed.
    int InspectImage(const std::string& sFilename, const std::string& RefDes, bool fModified,
                     bool* bSuccess) override;
    // Every "*.pgm" of a directory gathered and inspected as one batch.
    int InspectImages(const std::string& sDirectoryName, bool* bSuccess) override;
    int InspectMultipleDirectories(const std::string& pbstrScriptFilename, int* pnRequestId,
                                   CRequestGuard& admission) override;
    int LoadNamedImage(const std::string& sImageName) override;
    int DoCrawlTest(const std::string& Filename, int Shift_X, int Shift_Y, int iterations,
                    int Seconds, int Degrees) override;
    int SetImageDirectory(const std::string& sImageDir) override;
    int GetImageDirectory(std::string* sImageDir) override;
    // --- end of the off-line inspection block ---
};
