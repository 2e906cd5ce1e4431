#pragma once
// What the reference planes ask of the engine around them: the height
// calibration's range, the registry root, the panel log's plane, the
// operator's answer to the no-reference-plane question, the XY table's
// re-initialisation, the machine state, the event and progress posts. The
// engine's answers are this class's own; tests replace single ones.

#include <optional>
#include <string>

class RefPlaneNeighbours
{
public:
    virtual ~RefPlaneNeighbours() = default;

    // The largest measurable height: 255 times the grey-to-height factor,
    // truncated; 0 without a height calibration.
    virtual int LargestSecondValue();
    // The engine runs under its default registry root (decided once per
    // process).
    virtual bool UnderDefaultRegistryRoot();
    // The plane the inspection unit recorded in its panel log; empty when
    // none.
    virtual std::string LoggedReferencePlane();
    // Puts the machine in error-on-board with the no-reference-plane alarm
    // and forgets any earlier answer.
    virtual void AskOperator();
    // The operator's next answer (CControl's answers; 1 the wait failed, 2
    // stop, 3 kill).
    virtual int NextOperatorAnswer();
    virtual void ReinitialiseTable();
    virtual void SetMachineInUse();
    virtual void PostPlaneSelected();
    virtual void PostProgress(int current, int total, int bar);
};
