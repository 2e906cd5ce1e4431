/*
 * Implements copying, printing and edge setting for the board records. Elements refer to locations
 * by pointer, so copying an element shares its locations instead of duplicating them.
 */
#include "engine/board/BoardElements.h"

#include <boost/lexical_cast.hpp>

BoardElement& BoardElement::operator=(const BoardElement& other)
{
    Name = other.Name;
    Elements = other.Elements;
    return *this;
}

void BoardElement::Print(std::ostream& stream) const
{
    stream << "\nBoardElement name=" << Name;
}

void PartNumber::Print(std::ostream& stream) const
{
    stream << "\nPartNumber name=" << Name;
}

void Shape::Print(std::ostream& stream) const
{
    stream << "\nShape name=" << Name;
}

Panel::Panel(std::string name, std::int32_t offsetX, std::int32_t offsetY)
    : BoardElement(std::move(name)), OffsetX(offsetX), OffsetY(offsetY)
{
}

// Members are listed by hand, so a new Panel field must be added here and in CopyFrom, or copies
// lose it.
Panel::Panel(const Panel& other)
    : BoardElement(other), FiducialRefs(other.FiducialRefs), Fiducials(other.Fiducials),
      OffsetX(other.OffsetX), OffsetY(other.OffsetY), Flag(other.Flag),
      HasLocalFiducials(other.HasLocalFiducials), PlanOutOfDate(other.PlanOutOfDate)
{
}

Panel& Panel::operator=(const Panel& other)
{
    if (this != &other)
    {
        // CopyFrom leaves out the fiducials and geometry, so assignment adds them afterwards.
        CopyFrom(other);
        Fiducials = other.Fiducials;
        Geometry = other.Geometry;
    }
    return *this;
}

void Panel::Print(std::ostream& stream) const
{
    stream << "\nPanel name=" << Name;
}

void Panel::CopyFrom(const Panel& other)
{
    Name = other.Name;
    Elements = other.Elements;
    FiducialRefs = other.FiducialRefs;
    OffsetX = other.OffsetX;
    OffsetY = other.OffsetY;
    Flag = other.Flag;
    HasLocalFiducials = other.HasLocalFiducials;
    PlanOutOfDate = other.PlanOutOfDate;
}

void Location::SetRoiX2(std::int32_t value, bool extended, double widening)
{
    if (extended)
    {
        ExtX2 = value;
        return;
    }
    // The sum is cut toward zero: 1000 widened by 160.5 gives 1160. The extended edge above is
    // stored without widening.
    X2 = WidenSearchRight ? static_cast<std::int32_t>(value + widening) : value;
}

// clear() alone keeps a string's buffer; shrink_to_fit asks for the memory back. Positions and
// links are left as they were.
void Location::Release()
{
    name.clear();
    name.shrink_to_fit();
    DeviceType.clear();
    DeviceType.shrink_to_fit();
    ShapeName.clear();
    ShapeName.shrink_to_fit();
    PartTypeName.clear();
    PartTypeName.shrink_to_fit();
    MachineFeederHead.clear();
    MachineFeederHead.shrink_to_fit();
}

// "42" gives 42, while "42 ", "4x" and an empty text throw.
int StringToIntStrict(const std::string& text)
{
    return boost::lexical_cast<int>(text);
}
