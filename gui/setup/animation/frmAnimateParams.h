#pragma once
// The wind-chart animation's parameter dialog: the first report file, the
// number of boards (report files) and the repetitions that the engine's
// animated wind chart plays. It remembers nothing: the engineering window
// hands in the values of its last accepted run. The report numbers are
// limited to the report files there are, at most 512 (the engine takes a
// number above 512 as starting again at 1).

#include "gui/engineer/links/SetupToolLinks.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/Form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <vector>

namespace gui
{

class frmAnimateParams final : public Form
{
public:
    static constexpr int kMostReports = 512;
    static constexpr int kMostRepetitions = 100;

    frmAnimateParams();

    std::array<QLabel*, 3> lblTitle;
    NumericBox* nboStart;
    NumericBox* nboLength;
    NumericBox* nboIterations;
    QPushButton* cmdAnimate;
    QPushButton* cmdCancel;
    QFrame* fraSep;

    // Asks modally (on the default instance, unloaded again at the end);
    // dataBlock holds start, boards and repetitions of the last run, fewer
    // or none.
    static WindChartAnimation GetParameterData(const std::vector<int>& dataBlock);
    // The report files zqx*.rep in the report folder, names compared
    // without regard to case.
    static int CountRepFiles();

    void cmdAnimate_Click();
    void CmdCancel_Click();

protected:
    // The close box is a Cancel: the window hides and stays loaded until
    // GetParameterData has read its boxes.
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Resize() override;

private:
    WindChartAnimation Ask(const std::vector<int>& dataBlock);
    WindChartAnimation NoReportFiles();
    void ProposeValues(const std::vector<int>& dataBlock, int count);

    bool animate_ = false;
};

} // namespace gui
