/*
 * Turns an engine start-up code into a heading through a plain switch; InitialiseKT4 passes the
 * result to the system-error window together with the engine's own text.
 */
#include "gui/startup/main/StartupErrors.h"

namespace gui
{

QString StartupErrorCategory(int code)
{
    switch (code)
    {
    case 1:
        return QStringLiteral("General");
    case 2:
        return QStringLiteral("Working Directory");
    case 3:
        return QStringLiteral("Registry");
    case 4:
        return QStringLiteral("Display");
    case 5:
        return QStringLiteral("Frame Store");
    case 6:
        return QStringLiteral("DigitalIO");
    case 8:
        return QStringLiteral("Virtual Scanner");
    case 9:
        return QStringLiteral("XYTable");
    case 10:
        return QStringLiteral("BarCode");
    case 11:
        return QStringLiteral("Asalrc");
    case 12:
        return QStringLiteral("PLC Module");
    case 13:
        return QStringLiteral("Configuration");
    case 14:
        return QStringLiteral("MachineIO (PLC)");
    case 15:
        return QStringLiteral("Lighting Controller");
    // Code 7 has no case, so it ends here like 0 and gives an empty heading. InitialiseKT4 still
    // shows the window for it, with the engine's text alone.
    default:
        return {};
    }
}

} // namespace gui
