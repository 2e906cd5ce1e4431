#pragma once
// Installs the implementation objects of the interfaces other than IKT4 at
// their places of the control object; the engine program calls it with its
// other links, handing the services record the objects are made with (it
// must outlive them). A place without an object answers "not implemented".

#include "engine/cominterfaces/InterfaceServices.h"

void InstallInterfaceObjects(const kyv::cominterfaces::InterfaceServices& services);
void RemoveInterfaceObjects();
