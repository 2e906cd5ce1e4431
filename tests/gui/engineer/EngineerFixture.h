#pragma once
// The engineering window on the fake engine: a window made (not loaded) with
// its display seam installed, engine lists in the engine's own form, and a
// small board of 12 locations (lower-case names, 3 shapes, 5 part numbers)
// whose results the fake answers for the location asked next.

#include "BoxButtons.h"
#include "GuiTest.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/links/Seam.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace guitest
{

// An engine text value.
kyv::com::Variant EngineText(const QString& text);
// An engine list: an array of variants holding texts.
kyv::com::Variant TextList(const QStringList& texts);
// An engine list of values (integers, texts, booleans as variants).
kyv::com::Variant ValueList(const std::vector<kyv::com::Variant>& values);
// An engine list of algorithm property records (name, category).
kyv::com::Variant PropertyList(const std::vector<std::pair<QString, int>>& properties);
// An engine list of primary algorithm records (name, key letters).
kyv::com::Variant AlgorithmList(const std::vector<std::pair<QString, QString>>& algorithms);

// Inputs of a recorded call: a text (empty when absent or no text) and a
// number (-1 when absent or no 32-bit integer).
QString InputText(const kyv::bus::recording::RecordedCall& call, const char* name);
int InputNumber(const kyv::bus::recording::RecordedCall& call, const char* name);

struct BoardLocation
{
    QString name;
    QString partNumber;
    QString shape;
    QString type;
};
// The 12 locations of the test board.
const std::vector<BoardLocation>& TestBoard();

class EngineerWindowTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The results the engine gives for the next GetComponentResults: the
    // board location's names with these measurements and error text.
    void ScriptResults(const BoardLocation& location, const QString& error, int area = 95,
                       int height = 120, int volume = 101, int xOffset = -12, int yOffset = 7);
    // The properties of a device type with thresholds among other
    // parameters, and their values aligned by position.
    void ScriptThresholds();
    // The call names made, without the trace log's.
    std::vector<std::string> EngineCalls() const;
    QString PanelText(const char* name) const;
    // Answers the next box of the shared message box with this button.
    void AnswerBox(const char* caption);
    std::uint32_t PanelColour(const char* name) const;
    // The machine waiting for a board, the camera view on a view port of
    // 640 x 480 pixels.
    void OnTheCameraView();

    std::unique_ptr<gui::frmEngineer> window;

private:
    gui::SeamInstallation display_;
};

} // namespace guitest
