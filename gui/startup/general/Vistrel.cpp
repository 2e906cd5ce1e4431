/*
 * Reads the frame size and pixel depth from the registry and binds the engine's display to a
 * window with them. The settings are found in two steps: an "Active" value names a subkey, and
 * that subkey holds the figures. AttachDisplayOnActivation uses the shared theDisplayWindow and
 * does nothing while that is not set.
 */
#include "gui/startup/general/Vistrel.h"

#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/startup/general/CRegistry.h"

namespace gui
{

Vistrel::Vistrel()
{
    CRegistry& registry = sharedRegistry();
    const QString product = registryRoot + QStringLiteral("KT-4");
    const QString frameStore =
        registry.QueryValue(HKEY_LOCAL_MACHINE, product + QStringLiteral("\\FrameStore"),
                            QStringLiteral("Active"), QString());
    // When "Active" is missing the path ends in a backslash, which CRegistry strips, so the width
    // is then looked up in the FrameStore key itself.
    const QString frameKey = product + QStringLiteral("\\FrameStore\\") + frameStore;
    const QString width =
        registry.QueryValue(HKEY_LOCAL_MACHINE, frameKey, QStringLiteral("FrameWidth"), QString());
    // Leaves before the conversions, so a machine without a configured width gets zeros and no
    // error.
    if (width.isEmpty())
        return;
    width_ = CLng(width);
    height_ = CLng(registry.QueryValue(HKEY_LOCAL_MACHINE, frameKey, QStringLiteral("FrameHeight"),
                                       QString()));
    const QString display =
        registry.QueryValue(HKEY_LOCAL_MACHINE, product + QStringLiteral("\\Display"),
                            QStringLiteral("Active"), QString());
    const QString colourMode =
        registry.QueryValue(HKEY_LOCAL_MACHINE, product + QStringLiteral("\\Display\\") + display,
                            QStringLiteral("ColourMode"), QString());
    // Compared without regard to case; any other mode, or none, counts as 1 byte per pixel.
    bytesPerPixel_ = colourMode.toLower() == QLatin1String("rgbpseudo") ? 4 : 1;
}

void AttachDisplayOnActivation(Form& window)
{
    // The handler keeps a reference to the window, so it must not run after the window is gone. It
    // looks at theDisplayWindow on each call, so one created later takes effect at the next
    // activation.
    auto attach = [&window]
    {
        if (theDisplayWindow)
            AttachWindow(window.Handle(), 0, theDisplayWindow->Width(), theDisplayWindow->Height(),
                         theDisplayWindow->bytesPerPixel());
    };
    attach();
    window.OnActivation(attach);
}

} // namespace gui
