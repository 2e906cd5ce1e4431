#pragma once
// The IKT4 object's board-layout question, answered by the inspection
// reports' layout writer.

#include "engine/cominterfaces/kt4/links/StartupLinks.h"

class ReportLayoutForKt4 : public BoardLayoutWriterLink
{
public:
    void UpdateWhenNoLayoutYet() override;
};
