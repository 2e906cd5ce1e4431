// Feeds one input as ErrorCodes.xml and EventCodes.xml and looks codes up
// as the PLC event does. A file the walk cannot read (too few attributes, a
// code that is not a number) is the run-time error the caller reports;
// nothing else may escape, crash or hang.

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/xml/XmlDocument.h"
#include "gui/startup/inspection/PlcTexts.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    gui::XmlDocument document;
    document.LoadXml(text);
    for (std::int32_t code : {0, 5, 7, 12, -1, 2147483647})
    {
        QString fix = QStringLiteral("stale");
        try
        {
            const QString error = gui::General::ErrorTextIn(document, code, fix);
            if (error.isEmpty() && fix == QLatin1String("stale"))
                std::abort(); // the fix is always written
        }
        catch (const gui::RuntimeError&)
        {
        }
        try
        {
            (void)gui::General::EventTextIn(document, code);
        }
        catch (const gui::RuntimeError&)
        {
        }
    }
    return 0;
}
