/*
 * Puts the engine's interface implementation classes in place at start-up and takes them out
 * again. Both functions go through the templates of InstallImplementation.h, one call per class,
 * so the class lists here decide which interfaces have an object behind them. Classes whose bodies
 * need the engine's collaborators are installed with the services record; the others are installed
 * without it.
 */
#include "engine/cominterfaces/InterfaceObjects.h"

#include "engine/cominterfaces/algorithm/CIAlgorithm.h"
#include "engine/cominterfaces/aof/CIActionOnFailure.h"
#include "engine/cominterfaces/board/CIBoard.h"
#include "engine/cominterfaces/cad/CICad.h"
#include "engine/cominterfaces/calibration/CICalibration.h"
#include "engine/cominterfaces/colour/CIColour.h"
#include "engine/cominterfaces/database/CIDatabase.h"
#include "engine/cominterfaces/display/CIDisplay.h"
#include "engine/cominterfaces/fiducial/CIFiducial.h"
#include "engine/cominterfaces/images/CIImages.h"
#include "engine/cominterfaces/inspect/CIInspect.h"
#include "engine/cominterfaces/lighting/CILightingController.h"
#include "engine/cominterfaces/options/CIOptions.h"
#include "engine/cominterfaces/stage/CIStage.h"
#include "engine/cominterfaces/view/CIView.h"
#include "engine/comobject/operations/InstallImplementation.h"

using kyv::comobject::InstallImplementation;
using kyv::comobject::RemoveImplementation;

// The record is passed on by reference, and ServicedInterface keeps only a reference, so a
// temporary or a local of the caller would leave the interface objects with a dangling one.
void InstallInterfaceObjects(const kyv::cominterfaces::InterfaceServices& services)
{
    InstallImplementation<CIActionOnFailure>(services);
    InstallImplementation<CIDisplay>(services);
    InstallImplementation<CIStage>(services);
    InstallImplementation<CIDatabase>(services);
    InstallImplementation<CIOptions>(services);
    InstallImplementation<CIInspect>(services);
    InstallImplementation<CICalibration>(services);
    InstallImplementation<CILightingController>();
    InstallImplementation<CIAlgorithm>(services);
    InstallImplementation<CIColour>();
    InstallImplementation<CIBoard>(services);
    InstallImplementation<CICad>(services);
    InstallImplementation<CIFiducial>();
    InstallImplementation<CIImages>();
    InstallImplementation<CIView>(services);
}

// Names the same classes as the install function, in the same order. A class added to one list
// belongs in the other too, or its implementation would stay installed after this call.
void RemoveInterfaceObjects()
{
    RemoveImplementation<CIActionOnFailure>();
    RemoveImplementation<CIDisplay>();
    RemoveImplementation<CIStage>();
    RemoveImplementation<CIDatabase>();
    RemoveImplementation<CIOptions>();
    RemoveImplementation<CIInspect>();
    RemoveImplementation<CICalibration>();
    RemoveImplementation<CILightingController>();
    RemoveImplementation<CIAlgorithm>();
    RemoveImplementation<CIColour>();
    RemoveImplementation<CIBoard>();
    RemoveImplementation<CICad>();
    RemoveImplementation<CIFiducial>();
    RemoveImplementation<CIImages>();
    RemoveImplementation<CIView>();
}
