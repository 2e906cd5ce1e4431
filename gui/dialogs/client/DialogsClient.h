#pragma once
// The shared dialogs' engine client: the one engine question their helpers
// ask (the loaded board program, to select its row in a file list).

#include "gui/runtime/engine/EngineClient.h"

#include <QString>

namespace gui
{

class DialogsClient final : public EngineClient
{
public:
    QString LoadedBoardTemplate() const;
};

} // namespace gui
