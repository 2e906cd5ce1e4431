#pragma once
// The component type editor as the component algorithms reach it: their
// F1 inspection of the current type.

#include "engine/components/links/ComponentLinks.h"

class TypeEditorForComponents final : public TypeEditorLink
{
public:
    void InspectCurDevType() override;
};
