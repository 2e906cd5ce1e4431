#pragma once
// The handler of "AWAEvent": the progress of an automatic conveyor width
// adjustment triggered by a barcode, shown as notices, the shared wait
// window and errors. The engine gets no response.

#include "gui/startup/events/GeneralEvent.h"

namespace gui
{

class AWAEventHandler final : public IGeneralEventHandler
{
public:
    QString Name() const override { return QStringLiteral("AWAEvent"); }
    void HandleEvent(GeneralEvent& ev) override;
};

} // namespace gui
