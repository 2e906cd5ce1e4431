// ICalibration's part mover: the engineer's nudges of the current
// component's row by the row shift distance, and that distance doubled or
// halved. Each nudge moves the row's box, search area and placement device
// and inspects the component again; the view file is written when the
// session ends (IDatabase::SaveChangesToAOF).

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/inspection/legacy/cadshift/CadShift.h"

#include <array>
#include <cstddef>

namespace
{

// One step for each direction of the interface, in image coordinates (y
// downwards): 0 up, 1 down, 2 left, 3 right.
struct Step
{
    int dx;
    int dy;
};
constexpr std::array<Step, 4> kSteps{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};

// The distance's own codes: double and halve it.
constexpr int kDoubleDistance = 1;
constexpr int kHalveDistance = -1;

} // namespace

int CICalibration::PartMover(int Direction)
{
    if (Direction < 0 || Direction >= static_cast<int>(kSteps.size()))
        return 0;
    const Step step = kSteps[static_cast<std::size_t>(Direction)];
    shift_current_row(step.dx, step.dy, 0);
    return 0;
}

int CICalibration::IncreaseDecreaseShiftAmount(int option)
{
    if (option == 0)
        set_row_shift_distance(kDoubleDistance);
    else if (option == 1)
        set_row_shift_distance(kHalveDistance);
    return 0;
}
