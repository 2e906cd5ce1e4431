#pragma once
// The Qt form of the outside programs: the program is started with its
// argument vector through the platform's process layer and left to run.

#include "gui/runtime/services/ProgramService.h"

namespace gui
{

class QtProgramService final : public ProgramService
{
public:
    bool ProgramExists(const QString& windowsPath) override;
    bool StartDetached(const QString& windowsPath, const QStringList& arguments) override;
};

} // namespace gui
