#pragma once
// The plain functions through which the older board code reaches the
// inspection unit: whether it is active, its results, its loaded board's
// panels and fiducials, and the inspection of one panel. Each answers its
// neutral value (0, false or nothing) while there is no unit.

#include "engine/board/BoardElements.h"

#include <cstddef>
#include <vector>

// 1 when the unit exists and is initialised, else 0.
int IsInspectionUnitActive();
void InspectionUnitPrepareResults();
// 0 without a unit; 1 unless the board has panel fiducials; else its panels.
int GetLoadedBoardPanelCount();
// Selects a present local-fiducial panel in the older panel model.
bool select_inspection_unit_panel(int index);
// Copies the panel's fiducials (twice, the second time in reverse order)
// into the older board fiducial table; -1, or 0 without a unit.
int LoadPanelFiducials(int index);
void SetLegacyPanelTransform(int index);
bool BoardLocatesFiducialsOnFirstPanel();
void set_pas_plan_mode(int flag);
bool get_pas_plan_mode();
// Inspects one panel with the unit: 0 when the run completed, -1 when it
// was aborted, did not run at all or its reference plane was refused; 0
// without a unit.
int RunReferencePlaneCheck(int index);
int InspectPanelWithInspectionUnit(int index);
// Exchanges two entries; false for an empty list or an index not below its
// length.
bool SwapPanelFiducials(std::vector<Fiducial>& list, std::size_t a, std::size_t b);

// The older board fiducial table: entries 1-4 of the view file's fiducial
// table, fiducial 1 first.
inline constexpr int kBoardFiducialRecords = 4;
