// Feeds one input to the general-event path as the engine's description
// text: parsed into an event, its handler looked up by name, the AWA
// handler run with the scripted services. Nothing may crash, hang or reach
// the engine as a response.

#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/services/ScriptedServices.h"
#include "gui/startup/events/GeneralEventHandlers.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

namespace
{

struct Harness
{
    Harness()
    {
        static int argc = 1;
        static char name[] = "fuzz_guievents";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
        services = new gui::ScriptedServices();
        handlers = gui::GeneralEvents::Initialise();
    }
    QApplication* application;
    gui::ScriptedServices* services;
    gui::GeneralEvents::Handlers handlers;
};

Harness& TheHarness()
{
    static Harness harness;
    return harness;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Harness& harness = TheHarness();
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    gui::GeneralEvent parsed;
    parsed.Create(text);
    if (!parsed.Response.isEmpty())
        std::abort();
    if (!gui::GeneralEvents::Dispatch(harness.handlers, text).isEmpty())
        std::abort(); // the AWA handler answers nothing
    harness.services->dialogs.Clear();
    if (gui::frmWait* wait = gui::LoadedInstance<gui::frmWait>())
        wait->CancelWait();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
