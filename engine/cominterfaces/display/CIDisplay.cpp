#include "engine/cominterfaces/display/CIDisplay.h"

int CIDisplay::SetListBox(int /*listBox*/)
{
    return 0;
}
