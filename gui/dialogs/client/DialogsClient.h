#pragma once
// The shared dialogs' engine client: the one engine question their helpers
// ask (the loaded board program, to select its row in a file list; the
// machine point under a display point, for the region's label).

#include "gui/runtime/engine/EngineClient.h"

#include <QPoint>
#include <QString>

namespace gui
{

class DialogsClient final : public EngineClient
{
public:
    QString LoadedBoardTemplate() const;
    // The table point of a display point; (0, 0) when the engine refuses
    // (its result is not examined, as the label shows 0 then).
    QPoint RealPoint(int x, int y) const;
};

} // namespace gui
