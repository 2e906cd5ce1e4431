#include "gui/deviceeditor/window/DeviceEditorPlacement.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/settings/SettingsStore.h"
#include "gui/runtime/text/Conversions.h"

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
    const int width =
        std::max(StoredTwips("Width2").value_or(current.width()), kDeviceEditorMinWidth);
    return QRect(left, top, width, kDeviceEditorHeight);
}

void SaveDeviceEditorPlacement(const QRect& placement)
{
    const auto save = [](const char* key, int twips)
    { SaveSetting(kDeviceEditorApplication, kDeviceEditorSection, key, QString::number(twips)); };
    save("Top", placement.top());
    save("Left", placement.left());
    save("Width2", placement.width());
    save("Height", placement.height());
}

} // namespace gui
