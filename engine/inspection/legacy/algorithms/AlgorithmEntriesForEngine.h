#pragma once
// The engine's 2-D algorithm entries of the older road that register in the
// dispatch (bright box 'b', body edges 'q', 2-D paste "pa", box area 'a',
// circular region 'k', pad-and-pin 'f', fiducial centre 'e', colour 'v',
// barcode labels 'l'), the scales file's paste records and the colour tables
// of the lighting record. The engine program holds one for its life; it
// removes its entries with it.

#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"
#include "engine/inspection/legacy/colour/ColourTablesForLighting.h"
#include "engine/inspection/legacy/paste2d/PasteRecords.h"

class AlgorithmEntriesForEngine
{
public:
    AlgorithmEntriesForEngine();
    AlgorithmEntriesForEngine(const AlgorithmEntriesForEngine&) = delete;
    AlgorithmEntriesForEngine& operator=(const AlgorithmEntriesForEngine&) = delete;

private:
    PasteScalesRecords pasteRecords_;
    ColourTablesLinks colourTables_;
    kyv::inspection::HeldComponentAlgorithms algorithms_;
};
