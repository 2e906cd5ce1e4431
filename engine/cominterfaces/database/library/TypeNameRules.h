#pragma once
// The naming rules of the paste library's global, stencil-thickness, package
// and variant types: each list is drawn from the library's names in library
// order, each name once.
//
// A paste type is named "pa_<x>x<y>f<fill>" with optional suffixes after the
// "f" part: "x<stencil height>" for a stencil thickness, "_<package>" for a
// package type, "a<n>" for a variant. The globals are "pa_9999x9999f999"
// (the 2-D pass/fail template), "pa_9999x9999f999x<height>" per stencil
// height and "pa_9999_<package>" per package.

#include <string>
#include <vector>

namespace kyv::cominterfaces
{

inline constexpr const char* kPasteTemplateType = "pa_9999x9999f999";

// The device editor's unique types: the board's types beginning with "e" or
// "pa", each once in board order; then the library's "a" variants of the
// types listed so far.
std::vector<std::string> UniqueDeviceTypes(const std::vector<std::string>& boardTypes,
                                           const std::vector<std::string>& libraryNames);

// The stencil-thickness globals that exist for the heights the library's
// paste types carry, the nominal-height global last.
std::vector<std::string> StencilThicknessGlobals(const std::vector<std::string>& libraryNames);

// The paste types of one stencil height; with nominalHeight also those
// without any height.
std::vector<std::string> TypesWithStencilThickness(const std::vector<std::string>& libraryNames,
                                                   const std::string& height, bool nominalHeight);

// The package globals ("pa_9999_" names).
std::vector<std::string> PackageAlgorithms(const std::vector<std::string>& libraryNames);
// The paste types that carry a package.
std::vector<std::string> PackagePartNumAlgs(const std::vector<std::string>& libraryNames);
// The paste types of one package.
std::vector<std::string> AlgsGivenPackage(const std::vector<std::string>& libraryNames,
                                          const std::string& package);

// The names whose first letter is `letter` (none for 0).
std::vector<std::string> TypesOfLetter(const std::vector<std::string>& libraryNames, char letter);

} // namespace kyv::cominterfaces
