#pragma once
// The preference window's engine client: the calls of the window and its
// interface page that the start-up's and the set-up's clients do not already
// make. Each raises the run-time error of a failing call (error 91 while
// there is no engine object).

#include "gui/runtime/engine/EngineClient.h"

#include <QString>

namespace gui
{

class PreferencesClient final : public EngineClient
{
public:
    bool IsDualFilesEnabled() const;
    // Starts a repeatability run of the loaded board; the request id is
    // not kept.
    void StartRandR(bool shift, int iterations) const;
    void ResetBoardCounter() const;
    // The full path of the 2-D XY calibration file the engine last loaded;
    // empty when none.
    QString GetCurrent2dCalibrationFilename() const;
    // The engine takes the file as its XY calibration and reads it.
    void ReloadCalibrationFile(const QString& path) const;
};

} // namespace gui
