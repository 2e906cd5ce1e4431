#pragma once
// The Qt form of the input box.

#include "gui/runtime/services/InputService.h"

namespace gui
{

class QtInputService final : public InputService
{
public:
    std::optional<QString> AskText(const InputRequest& request) override;
};

} // namespace gui
