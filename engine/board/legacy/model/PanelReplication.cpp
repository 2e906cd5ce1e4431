// Replicating the views of panel 1 over the further panels of a multi-panel
// board, with the panel number in front of every row name.

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/OlderConsole.h"

#include <cctype>
#include <cstring>

namespace
{

// Splits a leading panel number from a name: "2r5" gives 2 and "r5".
int SplitPanelNumber(std::string_view name, std::string* rest, std::string* digits)
{
    std::size_t n = 0;
    while (n < name.size() && n < 15 && std::isdigit(static_cast<unsigned char>(name[n])))
        ++n;
    if (digits != nullptr)
        *digits = std::string(name.substr(0, n));
    *rest = std::string(name.substr(n));
    return n > 0 ? std::atoi(std::string(name.substr(0, n)).c_str()) : 0;
}

bool IsGlobalRow(const RowRecord& row)
{
    return std::strncmp(row.name, "gl-", 3) == 0;
}

void RenameForPanel(RowRecord& row, int panelIndex)
{
    std::string rest, digits;
    const int p = SplitPanelNumber(legacy_text::View(row.name), &rest, &digits);
    if (!digits.empty())
    {
        legacy_text::Copy(panel_prefix_text, digits);
        last_panel_prefix = p;
    }
    legacy_text::Copy(row.name, legacy_text::Format("%d:%s", p + panelIndex + 1, rest.c_str()));
    if (row.parent_name[0] != '\0')
    {
        std::string parentRest;
        const int pp = SplitPanelNumber(legacy_text::View(row.parent_name), &parentRest, nullptr);
        std::size_t skip = 0;
        while (skip < parentRest.size() && static_cast<unsigned char>(parentRest[skip]) < 'A')
            ++skip;
        legacy_text::Copy(row.parent_name, legacy_text::Format("%d:%s", pp + panelIndex + 1,
                                                               parentRest.c_str() + skip));
    }
    legacy_output::Log("replicating: name= %12s parent= %12s", row.name, row.parent_name);
}

void ReplicateView(int view, int panelIndex)
{
    const ViewRecord& source = view_table[view];
    const PanelOffset& offset = panel_offsets[panelIndex];
    legacy_output::Log("Replicating View %3d for panel %3d, start_row %3d", view, panelIndex,
                       c_row);
    ViewRecord copy{source.x + offset.x, source.y + offset.y, -1, source.row_count, c_row};
    for (int r = 0; r < source.row_count && c_row < rows_limit - 10; ++r)
    {
        RowRecord row = row_table[source.first_row + r];
        if (!IsGlobalRow(row))
            RenameForPanel(row, panelIndex);
        row_table[c_row++] = row;
    }
    copy.row_count = c_row - copy.first_row;
    view_table[c_view] = copy;
    legacy_output::Log("View %3d replicated to view %3d", view, c_view);
    ++c_view;
}

} // namespace

int replicate_panels(int /*mode*/)
{
    panel_prefix_text[0] = '\0';
    if (panel_offset_count <= 0 || view_table == nullptr || row_table == nullptr)
        return 0;
    const int panels = panel_offset_count + 1;
    if (real_c_row * panels > rows_limit - 20 || real_c_view * panels > kMaxViews - 20)
    {
        const std::string text = legacy_text::Format(
            "Too Many Rows Due to Too Many Offsets (%d x %d rows > %d rows Allowed", real_c_row,
            panels, rows_limit);
        legacy_output::Console(
            "\n\n%s\nNOT replicating algorithms\nChange the rows xxx line in data\\config.txt",
            text.c_str());
        legacy_output::Log("%s", text.c_str());
        older_console().WaitKey();
        return -1;
    }
    legacy_output::Log("Replicating %d Panels and %d Views, real_c_view(%d), real_c_row(%d)",
                       panels, real_c_view, real_c_view, real_c_row);
    c_view = real_c_view;
    c_row = real_c_row;
    for (int i = 0; i < panel_offset_count && c_row < rows_limit - 20; ++i)
    {
        const PanelOffset& offset = panel_offsets[i];
        const int x = fid_table[1].x + offset.x;
        const int y = fid_table[1].y + offset.y;
        legacy_output::Log("Inserting fiducial_view: x_ofs= %d, y_ofs= %d, panel %d, row %4d",
                           offset.x, offset.y, i, c_row);
        view_table[c_view++] = ViewRecord{x, y, i, 0, c_row};
        for (int j = 0; j < real_c_view && c_row < rows_limit - 20; ++j)
        {
            const ViewRecord& view = view_table[j];
            if (view.row_count == 1 && IsGlobalRow(row_table[view.first_row]))
                continue;
            ReplicateView(j, i);
        }
    }
    legacy_output::Log("\nFinished replicating views, c_view = %3d, c_row = %4d\n", c_view, c_row);
    return c_view;
}
