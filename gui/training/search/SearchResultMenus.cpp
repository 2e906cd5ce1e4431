/*
 * Builds the hidden toolbar that holds one popup menu per kind of search result, and splits a
 * result's node text into the name and status that the menus' handlers work with.
 */
#include "gui/training/search/SearchResultMenus.h"

#include <array>

namespace gui
{

namespace
{

struct MenuEntryLayout
{
    const char* id;
    const char* caption;
};

struct ResultMenu
{
    const QString& id;
    std::array<MenuEntryLayout, 5> entries; // up to the first without id
};

} // namespace

ToolBarControl* SearchResultMenus(const char* designName, const QString& band, QWidget* parent)
{
    // Entries not listed are zero-filled, so their null id ends the loop below; the location menu
    // fills all five and ends with the array.
    const std::array<ResultMenu, 3> menus = {{
        {kShapeMenu,
         {{{"ID_InspectShape", "Inspect first of"}, {"ID_EditDevice", "Edit (Algorithm)"}}}},
        {kDeviceTypeMenu,
         {{{"ID_InspectDevice", "Inspect first of"}, {"ID_EditDevice", "Edit (Algorithm)"}}}},
        {kLocationMenu,
         {{{"ID_InspectLocation", "Inspect (go to)"},
           {"ID_EditRefDesDevice", "Edit (Algorithm)"},
           {"ID_ReTrainComponent", "ReTrain"},
           {"ID_TrainComponent", "Train"},
           {"ID_SaveImage", "Save Image"}}}},
    }};
    auto* bar = new ToolBarControl(designName, parent);
    bar->AddBand(band, false);
    for (const ResultMenu& menu : menus)
    {
        // Drops the "ID_" prefix for the caption: "ID_ShapeStandard" becomes "ShapeStandard".
        bar->AddTool(menu.id, menu.id.mid(3), ToolKind::Menu);
        bar->AddToBand(band, menu.id);
        for (const MenuEntryLayout& entry : menu.entries)
        {
            if (!entry.id)
                break;
            const QString id = QString::fromLatin1(entry.id);
            // "ID_EditDevice" stands in two menus but is added once, so both show the same tool
            // and share its enabled state.
            if (!bar->Contains(id))
                bar->AddTool(id, QString::fromLatin1(entry.caption));
            bar->AddToMenu(menu.id, id);
        }
    }
    bar->hide();
    return bar;
}

SearchResult SplitSearchResult(const QString& text)
{
    // "r100", a tab and "Trained" give the name "r100" and the status "Trained".
    const qsizetype tab = text.indexOf(u'\t');
    if (tab < 0)
        return {};
    return {text.left(tab), text.mid(tab + 1), true};
}

} // namespace gui
