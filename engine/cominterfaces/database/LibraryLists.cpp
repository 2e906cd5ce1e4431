// The lists of global, stencil-thickness and package types the training
// assistant reads from the library.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/cominterfaces/database/library/LibraryNames.h"
#include "engine/cominterfaces/database/library/TypeNameRules.h"

using namespace kyv::cominterfaces;

// Each getter asks for the library's type names anew, passes them through one selection function
// and assigns the outcome to the caller's vector, replacing what it held, so no list is kept
// between calls.
int CIDatabase::GetStencilThicknessGlobals(std::vector<std::string>* globalStencilTypes)
{
    *globalStencilTypes = StencilThicknessGlobals(LibraryTypeNames());
    return 0;
}

// The height stays text here: it is neither parsed nor range-checked before
// TypesWithStencilThickness gets it.
int CIDatabase::GetTypesWithStencilThickness(std::vector<std::string>* raStencilThicknessTypes,
                                             const std::string& stencilheight, bool nominalHeight)
{
    *raStencilThicknessTypes =
        TypesWithStencilThickness(LibraryTypeNames(), stencilheight, nominalHeight);
    return 0;
}

int CIDatabase::GetPackageAlgorithms(std::vector<std::string>* raPackageAlgorithms)
{
    *raPackageAlgorithms = PackageAlgorithms(LibraryTypeNames());
    return 0;
}

int CIDatabase::GetPackagePartNumAlgs(std::vector<std::string>* raAlgorithms)
{
    *raAlgorithms = PackagePartNumAlgs(LibraryTypeNames());
    return 0;
}

// An empty shape is not turned away here; AlgsGivenPackage alone settles what matches.
int CIDatabase::GetAlgsGivenPackage(const std::string& shape,
                                    std::vector<std::string>* raAlgorithms)
{
    *raAlgorithms = AlgsGivenPackage(LibraryTypeNames(), shape);
    // The answer is 0 even when no name was selected, so callers must look at the vector itself.
    return 0;
}
