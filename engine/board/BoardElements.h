#pragma once
// The records of the board description: fiducials, locations, and the named
// elements (panels, part numbers, shapes) that group locations.
//
// Elements hold plain pointers to locations, and locations to their panel,
// shape and part number. They point into the containers of one BoardInfo,
// which never move their elements (see BoardInfo.h).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/board/PanelTransform.h"

struct Location;

struct Fiducial
{
    std::string Name;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool Flag = false;

    // The same fiducial: the same position (the name is not compared).
    bool operator==(const Fiducial& other) const { return X == other.X && Y == other.Y; }
};

class BoardElement
{
public:
    BoardElement() = default;
    explicit BoardElement(std::string name) : Name(std::move(name)) {}
    BoardElement(const BoardElement&) = default;
    virtual ~BoardElement() = default;

    virtual BoardElement& operator=(const BoardElement& other);
    virtual bool operator==(const BoardElement& other) const { return Name == other.Name; }
    virtual void SetName(const std::string& name) { Name = name; }
    virtual const std::string& GetName() const { return Name; }
    virtual std::vector<Location*>& GetElements() { return Elements; }
    // A line end, then "BoardElement name=" and the name.
    virtual void Print(std::ostream& stream) const;

    std::string Name;
    std::vector<Location*> Elements;
};

class PartNumber : public BoardElement
{
public:
    using BoardElement::BoardElement;
    void Print(std::ostream& stream) const override;
};

class Shape : public BoardElement
{
public:
    using BoardElement::BoardElement;
    void Print(std::ostream& stream) const override;
};

class Panel : public BoardElement
{
public:
    Panel() = default;
    Panel(std::string name, std::int32_t offsetX, std::int32_t offsetY);
    // Copies keep the panel's fiducials (its Geometry starts at zero).
    Panel(const Panel& other);
    Panel& operator=(const Panel& other);

    void Print(std::ostream& stream) const override;
    // Name, elements, fiducial references, offsets and flags; the target's
    // own Fiducials and Geometry are kept.
    virtual void CopyFrom(const Panel& other);
    // The panel's stored plan must be made again before it is used.
    void SetPlanOutOfDate(bool flag) { PlanOutOfDate = flag; }

    std::vector<Fiducial*> FiducialRefs; // board fiducials that apply to this panel
    std::vector<Fiducial> Fiducials;     // the panel's fiducials, CAD coordinates
    std::int32_t OffsetX = 0; // displacement from panel "0"; -1, -1 for local-fiducial panels
    std::int32_t OffsetY = 0;
    bool Flag = false;
    std::int32_t HasLocalFiducials = 0;
    panel_transform Geometry{};
    bool PlanOutOfDate = false;
};

struct Location
{
    std::string name;
    std::string DeviceType;
    std::string ShapeName;
    std::string PartTypeName;
    std::int32_t XPosition = 0;
    std::int32_t YPosition = 0;
    std::int32_t YAdjustment = 0;
    std::int32_t Orientation = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::int32_t ExtX1 = 0, ExtY1 = 0, ExtX2 = 0, ExtY2 = 0;
    double ScaleFactor = 1.0;
    std::int32_t BridgingExtraX = 0;
    std::int32_t BridgingExtraY = 0;
    bool BridgingActive = false;
    std::int32_t PadExtraPercentX = 0;
    std::int32_t PadExtraPercentY = 0;
    bool WidenSearchRight = true;
    std::int32_t PasteParameter7 = 150;
    std::string MachineFeederHead;
    Shape* ParentShape = nullptr;
    PartNumber* ParentPartNumber = nullptr;
    Panel* ContainingPanel = nullptr;
    std::int32_t ShapeOffsetX = 0;
    std::int32_t ShapeOffsetY = 0;
    std::int32_t SpareInt = 0;
    std::int32_t PasteParameter4 = 500;
    bool SpareFlag = false;
    // Cut and inspected in this run; the plan generators set it.
    bool Inspect = false;
    // The device type's paste value the plan generators picked for it.
    std::int32_t DeviceTypePasteValue = 0;
    // The scan the cutting took the location's image from.
    std::int32_t ScanIndex = 0;

    // Search area edge, or extended area edge when `extended`.
    std::int32_t GetRoiX1(bool extended) const { return extended ? ExtX1 : X1; }
    std::int32_t GetRoiY1(bool extended) const { return extended ? ExtY1 : Y1; }
    std::int32_t GetRoiX2(bool extended) const { return extended ? ExtX2 : X2; }
    std::int32_t GetRoiY2(bool extended) const { return extended ? ExtY2 : Y2; }
    void SetRoiX1(std::int32_t value, bool extended) { (extended ? ExtX1 : X1) = value; }
    void SetRoiY1(std::int32_t value, bool extended) { (extended ? ExtY1 : Y1) = value; }
    void SetRoiY2(std::int32_t value, bool extended) { (extended ? ExtY2 : Y2) = value; }
    // The search edge gains the right-hand widening when WidenSearchRight is
    // set: `widening` is 8 camera pixels in microns.
    void SetRoiX2(std::int32_t value, bool extended, double widening);

    Panel* GetContainingPanel() const { return ContainingPanel; }
    void SetContainingPanel(Panel* panel) { ContainingPanel = panel; }
    Shape* GetParentShape() const { return ParentShape; }
    void SetParentShape(Shape* shape) { ParentShape = shape; }
    PartNumber* GetParentPartNumber() const { return ParentPartNumber; }
    void SetParentPartNumber(PartNumber* partNumber) { ParentPartNumber = partNumber; }

    // Frees the five texts.
    void Release();
};

// The location as text: a line end, then one labelled line per field and
// the Print output of its three links (" handle is NULL " for a null link,
// and for a null location).
inline void PrintLocation(const Location* location, std::ostream& stream)
{
    if (location == nullptr)
    {
        stream << " handle is NULL ";
        return;
    }
    const Location& l = *location;
    stream << "\nLocation name=" << l.name << "\n\tDeviceType=" << l.DeviceType
           << "\n\tXPosition=" << l.XPosition << "\n\tYPosition=" << l.YPosition
           << "\n\tYAdjustment=" << l.YAdjustment << "\n\tOrientation=" << l.Orientation
           << "\n\tWidth=" << l.Width << "\n\tHeight=" << l.Height << "\n\tX1=" << l.X1
           << "\n\tY1=" << l.Y1 << "\n\tX2=" << l.X2 << "\n\tY2=" << l.Y2
           << "\n\tBridgingExtraX=" << l.BridgingExtraX << "\n\tBridgingExtraY=" << l.BridgingExtraY
           << "\n\tMachineFeederHead=" << l.MachineFeederHead << "\n";
    const auto printLink = [&stream](const char* label, const BoardElement* element)
    {
        stream << label;
        if (element != nullptr)
            element->Print(stream);
        else
            stream << " handle is NULL ";
        stream << "\n";
    };
    printLink("\tParentShape:", l.ParentShape);
    printLink("\tParentPartNumber:", l.ParentPartNumber);
    printLink("\tContainingPanel:", l.ContainingPanel);
}

// The first element whose name equals `name`; null when none.
template <typename Container>
auto FindNamedElement(Container& elements, const std::string& name) -> decltype(&*elements.begin())
{
    for (auto& element : elements)
    {
        if (element.GetName() == name)
        {
            return &element;
        }
    }
    return nullptr;
}

// The whole text as a decimal integer; throws boost::bad_lexical_cast when
// text remains or it does not parse.
int StringToIntStrict(const std::string& text);
