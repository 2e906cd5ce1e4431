// Replicating the views of panel 1 over the further panels of a multi-panel
// board, with the panel number in front of every row name.

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/frame/utilities/CheckedMath.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace
{

// Splits a leading panel number (at most 15 digits) from a name: "2r5"
// gives 2 and "r5".
long long SplitPanelNumber(std::string_view name, std::string* rest, std::string* digits)
{
    // Fifteen digits fit well inside long long, so strtoll cannot overflow; further digits stay in
    // the rest. Without a leading digit the result is 0 and the rest is the whole name.
    std::size_t n = 0;
    while (n < name.size() && n < 15 && std::isdigit(static_cast<unsigned char>(name[n])))
        ++n;
    if (digits != nullptr)
        *digits = std::string(name.substr(0, n));
    *rest = std::string(name.substr(n));
    return n > 0 ? std::strtoll(std::string(name.substr(0, n)).c_str(), nullptr, 10) : 0;
}

// Such rows keep their name in every panel's copy, and a view that holds just one of them is not
// copied at all.
bool IsGlobalRow(const RowRecord& row)
{
    return std::strncmp(row.name, "gl-", 3) == 0;
}

// The new number is the name's own number (0 without one) plus the panel index plus 1: for index
// 1, "r5" becomes "2:r5" and "1r5" becomes "3:r5". The caller passes a copy of an original row, so
// the numbers do not add up from panel to panel.
void RenameForPanel(RowRecord& row, int panelIndex)
{
    std::string rest, digits;
    const long long p = SplitPanelNumber(legacy_text::View(row.name), &rest, &digits);
    // These globals keep the last number found in a row name; names without digits leave them
    // alone. The clamp is needed because 15 digits can exceed int.
    if (!digits.empty())
    {
        legacy_text::Copy(panel_prefix_text, digits);
        last_panel_prefix = kyv::checked::ClampToInt(p);
    }
    legacy_text::Copy(row.name, legacy_text::Format("%lld:%s", p + panelIndex + 1, rest.c_str()));
    if (row.parent_name[0] != '\0')
    {
        std::string parentRest;
        const long long pp =
            SplitPanelNumber(legacy_text::View(row.parent_name), &parentRest, nullptr);
        std::size_t skip = 0;
        // Characters below 'A' are dropped, among them the colon of a parent that is already
        // numbered, so that just one colon results: "1:U7" becomes "2:U7" for index 0.
        while (skip < parentRest.size() && static_cast<unsigned char>(parentRest[skip]) < 'A')
            ++skip;
        legacy_text::Copy(row.parent_name, legacy_text::Format("%lld:%s", pp + panelIndex + 1,
                                                               parentRest.c_str() + skip));
    }
    legacy_output::Log("replicating: name= %12s parent= %12s", row.name, row.parent_name);
}

// The position moved by the offset; nothing when it leaves the range of int.
std::optional<std::pair<int, int>> Moved(int x, int y, const PanelOffset& offset)
{
    const std::optional<int> movedX = kyv::checked::Add(x, offset.x);
    const std::optional<int> movedY = kyv::checked::Add(y, offset.y);
    if (!movedX || !movedY)
        return std::nullopt;
    return std::make_pair(*movedX, *movedY);
}

// What stops the replication before anything is appended: the rows or the
// views of all panels beyond their tables (a fiducial view is added per
// offset), or a position that an offset moves out of range. Empty when it
// fits.
std::string ReplicationProblem(int panels)
{
    const long long offsets = panels - 1;
    // The product is formed in long long because it may exceed int. With a limit of 5000 rows and
    // 4 panels, 1245 rows make 4980 and pass, while 1246 make 4984 and are refused.
    if (static_cast<long long>(real_c_row) * panels > rows_limit - 20)
        return legacy_text::Format(
            "Too Many Rows Due to Too Many Offsets (%d x %d rows > %d rows Allowed", real_c_row,
            panels, rows_limit);
    // 100 views on 4 panels need 400 entries plus 3 fiducial views, 403 in all.
    const long long views = static_cast<long long>(real_c_view) * panels + offsets;
    if (views > kMaxViews - 20)
        return legacy_text::Format("Too Many Views Due to Too Many Offsets (%d x %d views + %lld "
                                   "fiducial views > %d views Allowed",
                                   real_c_view, panels, offsets, kMaxViews - 20);
    for (int i = 0; i < offsets; ++i)
    {
        // Entry 1 of the fiducial table places the inserted fiducial view, so it is tested along
        // with the original views. The later value() calls repeat these sums and would throw on an
        // empty result.
        bool fits = Moved(fid_table[1].x, fid_table[1].y, panel_offsets[i]).has_value();
        for (int j = 0; fits && j < real_c_view; ++j)
            fits = Moved(view_table[j].x, view_table[j].y, panel_offsets[i]).has_value();
        if (!fits)
            return legacy_text::Format("Panel Offset %d (%d, %d) Moves Views Out of Range", i,
                                       panel_offsets[i].x, panel_offsets[i].y);
    }
    return {};
}

// Appends at c_view and c_row and advances both. The caller has to make sure that c_view is still
// below kMaxViews.
void ReplicateView(int view, int panelIndex)
{
    const ViewRecord& source = view_table[view];
    const PanelOffset& offset = panel_offsets[panelIndex];
    legacy_output::Log("Replicating View %3d for panel %3d, start_row %3d", view, panelIndex,
                       c_row);
    const auto [x, y] = Moved(source.x, source.y, offset).value(); // checked before
    ViewRecord copy{x, y, -1, source.row_count, c_row};
    for (int r = 0; r < source.row_count && c_row < rows_limit - 10; ++r)
    {
        RowRecord row = row_table[source.first_row + r];
        if (!IsGlobalRow(row))
            RenameForPanel(row, panelIndex);
        row_table[c_row++] = row;
    }
    // Counted from the rows really appended, since the loop can end early near the row limit.
    copy.row_count = c_row - copy.first_row;
    view_table[c_view] = copy;
    legacy_output::Log("View %3d replicated to view %3d", view, c_view);
    ++c_view;
}

} // namespace

// Returns 0 when there is nothing to replicate, -1 when the copies do not fit, with views and rows
// left as they were, and otherwise the new number of views. Three views and two offsets, with no
// view skipped, give 3 + 2 x (1 + 3) = 11.
int replicate_panels(int /*mode*/)
{
    panel_prefix_text[0] = '\0';
    if (panel_offset_count <= 0 || view_table == nullptr || row_table == nullptr)
        return 0;
    const int panels = panel_offset_count + 1;
    if (const std::string text = ReplicationProblem(panels); !text.empty())
    {
        legacy_output::Console(
            "\n\n%s\nNOT replicating algorithms\nChange the rows xxx line in data\\config.txt",
            text.c_str());
        legacy_output::Log("%s", text.c_str());
        older_console().WaitKey();
        return -1;
    }
    legacy_output::Log("Replicating %d Panels and %d Views, real_c_view(%d), real_c_row(%d)",
                       panels, real_c_view, real_c_view, real_c_row);
    // Starting again from the original counts makes a second call overwrite the earlier copies
    // instead of adding to them.
    c_view = real_c_view;
    c_row = real_c_row;
    // Every append stays inside the view table, whatever was checked above.
    for (int i = 0; i < panel_offset_count && c_row < rows_limit - 20 && c_view < kMaxViews; ++i)
    {
        const PanelOffset& offset = panel_offsets[i];
        const auto [x, y] = Moved(fid_table[1].x, fid_table[1].y, offset).value(); // checked
        legacy_output::Log("Inserting fiducial_view: x_ofs= %d, y_ofs= %d, panel %d, row %4d",
                           offset.x, offset.y, i, c_row);
        // The fiducial view comes ahead of its panel's copies. It has no rows, and its panel field
        // holds the offset's index where copied views hold -1.
        view_table[c_view++] = ViewRecord{x, y, i, 0, c_row};
        // Bounded by real_c_view and not by the growing c_view, so copies are never copied again.
        for (int j = 0; j < real_c_view && c_row < rows_limit - 20 && c_view < kMaxViews; ++j)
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
