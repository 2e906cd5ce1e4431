#pragma once
// The ICad implementation object (interface place 15): the placement
// table's panel count and width, the board description's O-line panels and
// location types, and the insertion mark on the display. Each body runs in
// the generated request frame, only when admitted.

#include "Veskor/ICadOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"

#include <string>

class CICad : public kyv::cominterfaces::ServicedInterface<kyv::comobject::ICadOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    int CountPanels(int* nNumPanels) override;
    // The location's type in the loaded board description; nothing without
    // one, for a name it does not hold, or beside a running inspection.
    int UpdateCAD(const std::string& RefDes, const std::string& NewAlgorithm) override;
    // Keeps the width and writes the placement file again ("w" above 100).
    int UpdatePLXWidth(int newWidth) override;
    // A sizeX by sizeY micron rectangle turned by angle degrees and a cross
    // at its centre, on the display's overlay.
    int MarkInsertLocation(int x, int y, int sizeX, int sizeY, int angle) override;
    int IsOLineCad(bool* IsOLine) override;
    // Appends the deposit at the display point to the placement file (with
    // every panel, once a board of a multi-board panel), then makes the view
    // file again and reloads the board. Needs an initialised unit; a field
    // with a blank or a control character writes nothing (logged).
    int InsertRefDes(int nX, int nY, int nOri, const std::string& RefDes,
                     const std::string& DevType, const std::string& partNumber,
                     const std::string& machineFeeder, const std::string& ShapeCode,
                     bool DoAllPanels, bool CreatePart) override;
    // Deletes the location (with every panel, each board's copy) from the
    // placement file and reloads as the insert does; never beside a running
    // inspection.
    int DeleteComponent(const std::string& RefDes, bool DeleteFromAllPanels) override;
};
