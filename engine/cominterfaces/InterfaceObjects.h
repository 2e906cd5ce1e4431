#pragma once
// Installs the implementation objects of the interfaces other than IKT4 at
// their places of the control object; the engine program calls it with its
// other links. A place without an object answers "not implemented".

void InstallInterfaceObjects();
void RemoveInterfaceObjects();
