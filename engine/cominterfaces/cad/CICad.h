#pragma once
// The ICad implementation object (interface place 15): the placement
// table's panel count and width, the board description's O-line panels and
// location types, and the insertion mark on the display. Each body runs in
// the generated request frame, only when admitted.

#include "Veskor/ICadOperations.h"

#include <string>

class CICad : public kyv::comobject::ICadOperations
{
public:
    using ICadOperations::ICadOperations;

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
};
