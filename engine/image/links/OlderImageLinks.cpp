/*
 * Keeps the current services behind one pointer, which falls back to a default object when null is
 * installed.
 */
#include "engine/image/links/OlderImageLinks.h"

namespace
{
OlderImageServices theNoServices;
OlderImageServices* theServices = &theNoServices;
} // namespace

OlderImageServices& older_image_services()
{
    return *theServices;
}

void install_older_image_services(OlderImageServices* services)
{
    theServices = services ? services : &theNoServices;
}
