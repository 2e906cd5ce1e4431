/*
 * Computes, applies and stores the editor's placement in twips of the whole window, frame
 * included. Stored values or defaults give the placement; PlaceDeviceEditor takes the frame off to
 * size the window's own area, and DeviceEditorWholePlacement measures with the frame again, so
 * what is read from the window can be saved and reused.
 */
#include "gui/deviceeditor/window/DeviceEditorPlacement.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/settings/SettingsStore.h"
#include "gui/runtime/text/Conversions.h"

#include <QWidget>

#include <algorithm>
#include <optional>

namespace gui
{

namespace
{

std::optional<int> StoredTwips(const char* key)
{
    const QString text = GetSetting(kDeviceEditorApplication, kDeviceEditorSection, key);
    if (text.isEmpty() || !IsNumeric(text))
        return std::nullopt;
    try
    {
        return CLng(text);
    }
    catch (const RuntimeError&)
    {
        return std::nullopt; // beyond a 32-bit number
    }
}

} // namespace

QRect StoredDeviceEditorPlacement(QSize current, QSize screen)
{
    const int defaultTop = CLng((static_cast<double>(screen.height()) - current.height()) / 2.0);
    const int top = StoredTwips("Top").value_or(defaultTop);
    const int left = StoredTwips("Left").value_or(0);
    // The minimum applies to stored and current widths alike: a stored 4000 opens at 5625.
    const int width =
        std::max(StoredTwips("Width2").value_or(current.width()), kDeviceEditorMinWidth);
    return QRect(left, top, width, kDeviceEditorHeight);
}

QSize DeviceEditorAreaFor(int wholeWidth, QSize frame)
{
    // A whole width of 5000 with a frame of 120 by 500 gives 5625 - 120 = 5505 across and 11175 -
    // 500 = 10675 down.
    return {std::max(wholeWidth, kDeviceEditorMinWidth) - frame.width(),
            kDeviceEditorHeight - frame.height()};
}

QRect DeviceEditorWholePlacement(const QWidget& window)
{
    const QRect whole = window.frameGeometry();
    return {PixelsToTwips(whole.x()), PixelsToTwips(whole.y()), PixelsToTwips(whole.width()),
            PixelsToTwips(whole.height())};
}

void PlaceDeviceEditor(QWidget& window, const QRect& whole)
{
    // frameGeometry includes the frame and size does not, so the difference is the frame's share
    // in pixels.
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize area = DeviceEditorAreaFor(
        whole.width(), QSize(PixelsToTwips(frame.width()), PixelsToTwips(frame.height())));
    // A window's position is its frame's.
    MoveTwips(window, whole.left(), whole.top());
    SizeTwips(window, area.width(), area.height());
}

void SaveDeviceEditorPlacement(const QRect& placement)
{
    const auto save = [](const char* key, int twips)
    { SaveSetting(kDeviceEditorApplication, kDeviceEditorSection, key, QString::number(twips)); };
    save("Top", placement.top());
    save("Left", placement.left());
    save("Width2", placement.width());
    // Written but not read back by StoredDeviceEditorPlacement, which uses the fixed height.
    save("Height", placement.height());
}

} // namespace gui
