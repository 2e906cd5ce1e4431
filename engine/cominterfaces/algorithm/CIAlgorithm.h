#pragma once
// The IAlgorithm implementation object (interface place 12): the algorithm
// table and its parameter descriptions over the component type library,
// the values of a device type by description, and the helpers that turn a
// rectangle on the display into a search area or a list of likely types.
// Each body runs in the generated request frame, only when admitted.

#include "Veskor/IAlgorithmOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"

#include <string>
#include <vector>

class CIAlgorithm
    : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IAlgorithmOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    int GetPrimaryAlgorithms(kyv::com::Variant* algorithms) override;
    // The library's type names whose first character is keyLetters' first.
    int GetAlgorithms(const std::string& keyLetters, std::vector<std::string>* algorithms) override;
    int GetAlgorithmProperties(const std::string& AlgorithmName,
                               kyv::com::Variant* properties) override;
    int GetAlgorithmValues(const std::string& AlgorithmName, kyv::com::Variant* values,
                           kyv::com::Variant* indices) override;
    int SetAlgorithmValues(const std::string& AlgorithmName, const kyv::com::Variant& values,
                           const kyv::com::Variant& indices) override;
    int GetMostLikelyPrimaryAlgorithm(const std::string& location,
                                      std::string* keyLetters) override;
    int GetKeyLettersForAlgorithm(const std::string& algorithm, std::string* keyLetters) override;
    int IsValidAlgorithmName(const std::string& AlgorithmName, bool* isValid) override;
    // Twice the centre-to-corner distance (image pixels) into the type's
    // search-area descriptions.
    int GetSearchComponentArea(const std::string& location, const std::string& type, int centerX,
                               int centerY, int topLeftX, int topLeftY) override;
    // Admitted and nothing more: no rule says what they would do.
    int ParameterHelper(const std::string& sAlgorithm_, int x1, int y1, int x2, int y2) override;
    int PolarityHelper(const std::string& sAlgorithm_, int x1, int y1, int x2, int y2) override;
    // At most five two-terminal types of the key letters' type letter whose
    // body fits the rectangle best.
    int AlgorithmHelper(const std::string& keyLetters, int x1, int y1, int x2, int y2,
                        std::vector<std::string>* algorithms) override;
    int GetAlgorithmName(const std::string& type, std::string* name) override;
};
