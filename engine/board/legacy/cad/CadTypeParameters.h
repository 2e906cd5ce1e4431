#pragma once
// What the CAD pipeline reads of the component type library: the sizes and
// lead values that splitting and shadow devices need, and the type linked to
// a part number. The engine answers over the older library; tests install
// their own types.

#include <array>
#include <string>

namespace kyv::cad
{

struct TypeLeads
{
    int width = 0;  // lead width
    int length = 0; // lead length
    int pitch = 0;
};

class CadTypeParameters
{
public:
    virtual ~CadTypeParameters() = default;
    // Body size at an angle; false for an unknown type.
    virtual bool BodyRotated(const std::string& type, int angle, int& x, int& y) = 0;
    virtual bool Leads(const std::string& type, TypeLeads& leads) = 0;
    // Leads on the type's sides 0 to 3.
    virtual bool SidePins(const std::string& type, std::array<int, 4>& pins) = 0;
    virtual bool CameraData(const std::string& type, std::array<int, 4>& values) = 0;
    virtual bool Filter(const std::string& type, std::array<int, 4>& values) = 0;
    // The type's split value (the body colour parameter); 0 when unknown.
    virtual int SplitValue(const std::string& type) = 0;
    // "n0000" when the part number has no type.
    virtual std::string TypeOfPartNumber(const std::string& partNumber) = 0;
    virtual void SearchSize(const std::string& type, const std::string& name, int angle, int& dx,
                            int& dy) = 0;
};

// The parameters the pipeline uses: the older library's unless a test
// installed its own (nullptr goes back to the library's).
CadTypeParameters& cad_type_parameters();
void set_cad_type_parameters(CadTypeParameters* parameters);

} // namespace kyv::cad
