/*
 * Measures the brightness of the image plane cell by cell and turns the means into grey map text,
 * a summary line and, on request, a smoothed picture of the plane. measure_grey_grid is the
 * complete path: it checks that the target can be opened, then lights, snaps and measures, and
 * writes last, so a bad path costs no snap. grey_grid_cell_means applies the same cell layout to a
 * caller's image without touching display or lighting. The measuring functions work on the shared
 * globals vram, XS, YS and image_pitch.
 */
#include "engine/paste/intensity/GreyGridMeasure.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/intensity/IntensityCalibration.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

std::string Format(const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The displayed outline and statistics of one cell.
void DrawCell(int x1, int y1, int x2, int y2, const std::string& text)
{
    display_set_colour(2);
    display_box(x1, y1, x2, y2);
    display_set_colour(1);
    dsp_str(text.c_str(), x1 + 2, y1 + 2);
}

// The 7 x 7 mean of every pixel whose neighbourhood lies inside the image;
// the pixels nearer the border keep their values.
void Smooth7(std::vector<unsigned char>& image, int width, int height)
{
    // The sums read from an untouched copy; smoothing in place would mix already averaged pixels
    // into their neighbours.
    const std::vector<unsigned char> in = image;
    for (int y = 3; y < height - 3; ++y)
        for (int x = 3; x < width - 3; ++x)
        {
            int sum = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    sum += in[static_cast<std::size_t>((y + dy) * width + x + dx)];
            image[static_cast<std::size_t>(y * width + x)] = static_cast<unsigned char>(sum / 49);
        }
}

// Rows and columns of the 15-pixel border take the nearest inner row or
// column, so the plane's edge does not darken its normalisation.
void ReplaceBorder(std::vector<unsigned char>& image, int width, int height)
{
    constexpr int kBorder = 15;
    if (width <= 2 * kBorder || height <= 2 * kBorder)
        return;
    auto row = [&](int y) { return image.begin() + static_cast<std::ptrdiff_t>(y) * width; };
    // Rows go first and columns second, so a corner ends up with the nearest inner pixel: (0, 0)
    // takes the value of (15, 15). An image of 30 pixels or less either way has no inner part to
    // copy and stays as it is.
    for (int y = 0; y < kBorder; ++y)
        std::copy(row(kBorder), row(kBorder) + width, row(y));
    for (int y = height - kBorder; y < height; ++y)
        std::copy(row(height - kBorder - 1), row(height - kBorder - 1) + width, row(y));
    for (int y = 0; y < height; ++y)
    {
        unsigned char* pixels = &*row(y);
        std::fill(pixels, pixels + kBorder, pixels[kBorder]);
        std::fill(pixels + width - kBorder, pixels + width, pixels[width - kBorder - 1]);
    }
}

// The brightest pixel of the middle row sets the scale, not that of the whole image. With a
// largest value of 200 and a maximum of 255, a pixel of 100 becomes 127, while one of 220 would
// reach 280 and is held at 255. A black middle row leaves the image unchanged, since it would mean
// dividing by zero.
void Normalise(std::vector<unsigned char>& image, int width, int height, int maximum)
{
    const unsigned char* middle = &image[static_cast<std::size_t>(height / 2) * width];
    const int largest = *std::max_element(middle, middle + width);
    legacy_output::Log("Normalise: %3d %3d %3d %3d: Max= %3d", 0, 0, width, height, largest);
    if (largest <= 0)
        return;
    for (unsigned char& p : image)
        p = static_cast<unsigned char>(std::min(maximum, maximum * p / largest));
}

void SavePlane(int plane)
{
    if (vram == nullptr || XS <= 0 || YS <= 0)
        return;
    // Rows are copied one at a time because image_pitch may differ from XS, while the saved
    // picture needs them packed. All later steps change this copy and leave vram alone.
    std::vector<unsigned char> image(static_cast<std::size_t>(XS) * YS);
    for (int y = 0; y < YS; ++y)
        std::copy(vram + static_cast<std::ptrdiff_t>(y) * image_pitch,
                  vram + static_cast<std::ptrdiff_t>(y) * image_pitch + XS,
                  image.begin() + static_cast<std::ptrdiff_t>(y) * XS);
    // Smoothing comes before normalising, so that a single bright speck in the middle row does not
    // set the scale for the whole plane.
    Smooth7(image, XS, YS);
    Smooth7(image, XS, YS);
    ReplaceBorder(image, XS, YS);
    Normalise(image, XS, YS, 255);
    const std::string path = Format("data/Plane%d.pgm", plane);
    std::string text = Format("P5 #calibration\n%d\n%d\n255\n", XS, YS);
    // The pixels are appended by length, as they may contain zero bytes that would end a formatted
    // string.
    text.append(reinterpret_cast<const char*>(image.data()), image.size());
    if (!legacy_files::WriteAtomic(path, text))
        legacy_output::Log("measure_grey_grid: %s could not be written", path.c_str());
}

} // namespace

// Does not check the rectangle against the image: the caller keeps it inside. An empty rectangle
// hands an all-zero histogram to the statistics.
CellStatistics cell_statistics(const unsigned char* image, int pitch, int x1, int y1, int x2,
                               int y2)
{
    int histogram[HISTOGRAM_BINS] = {};
    for (int y = y1; y < y2; ++y)
    {
        const unsigned char* row = image + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = x1; x < x2; ++x)
            ++histogram[row[x]];
    }
    CellStatistics statistics;
    hist_mean_sigma(histogram, 256, &statistics.mean, &statistics.sigma);
    return statistics;
}

namespace
{

struct CellRect
{
    int x1, y1, x2, y2;
};

// The cells of the grey-map layout; empty for an image too small for it.
std::vector<CellRect> GreyGridRects(int width, int height)
{
    const int cw = (width - 4) / kGreyGridCells;
    const int ch = height / kGreyGridCells;
    std::vector<CellRect> rects;
    if (cw <= 0 || ch <= 2)
        return rects;
    // Cells are listed row by row, the order in which the means are stored. Neighbours are two
    // pixels apart: with cw = 90 the first column covers 4 to 91 and the second starts at 94.
    for (int r = 0; r < kGreyGridCells; ++r)
        for (int k = 0; k < kGreyGridCells; ++k)
            rects.push_back({4 + k * cw, r * ch, std::min(width - 2, 2 + (k + 1) * cw),
                             std::min(height - 2, (r + 1) * ch - 2)});
    return rects;
}

} // namespace

// A null image or one too small for the layout gives means that are all 0, which a caller cannot
// tell from a black image.
CellMeans grey_grid_cell_means(const unsigned char* image, int pitch, int width, int height)
{
    CellMeans means{};
    if (image == nullptr)
        return means;
    const std::vector<CellRect> rects = GreyGridRects(width, height);
    for (std::size_t i = 0; i < rects.size(); ++i)
        means[i] =
            cell_statistics(image, pitch, rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2).mean;
    return means;
}

GreyMapMeasured measure_grey_map(const char* name, int gain, int subMode, int plane,
                                 bool startsFile)
{
    // The lighting has to be set before the snap below. It is not set back afterwards, so the
    // sub-mode's light stays on for the caller.
    if (subMode >= 0)
        set_light_mode(get_current_application(), subMode);
    if (startsFile)
        legacy_files::Append(kIntensityLog, Format("Check at %s\n", current_date_time()));
    clear_display();
    kyv::timing::SleepFor(std::chrono::milliseconds(10));
    ip_snap_update(2);

    GreyMapMeasured measured;
    // Without an image there are no cells: the means stay 0, yet the text and summary are still
    // produced and logged.
    const std::vector<CellRect> rects =
        vram != nullptr ? GreyGridRects(XS, YS) : std::vector<CellRect>();
    for (std::size_t i = 0; i < rects.size(); ++i)
    {
        const CellRect& c = rects[i];
        const CellStatistics s = cell_statistics(vram, image_pitch, c.x1, c.y1, c.x2, c.y2);
        measured.means[i] = s.mean;
        DrawCell(c.x1, c.y1, c.x2, c.y2, Format("M%d %d", s.mean, s.sigma));
    }
    refresh_screen();

    measured.summaryLine = GreyMapSummaryLine(name, SummariseCellMeans(measured.means));
    GreyMapHeading heading;
    heading.date = current_date_time();
    heading.micronsPerPixel = pixels_to_microns_x(1.0);
    heading.viewWidth = viewport_width;
    heading.gain = gain;
    heading.lightMode = get_current_light_mode_number();
    measured.text =
        GreyMapText(name, heading, measured.means, YS / kGreyGridCells, measured.summaryLine);
    legacy_output::Console("%s", measured.summaryLine.c_str());
    legacy_files::Append(kIntensityLog, measured.summaryLine);
    // The map named "low" is the one whose summary also becomes the status text.
    if (std::string(name) == "low")
        set_intensity_status_text(measured.summaryLine);
    if (plane != 0)
        SavePlane(plane);
    return measured;
}

bool grey_map_file_opens(const char* path, const char* mode)
{
    if (!path || !mode || !legacy_files::IsPlainRelative(path))
        return false;
    const std::filesystem::path native = legacy_files::Native(path);
    std::error_code error;
    // An existing file is tried in append mode, which leaves its contents alone. For a missing one
    // just the folder is checked, since opening it would create an empty file. The mode is tested
    // for null but does not affect the answer.
    if (std::filesystem::exists(native, error))
        return std::ofstream(native, std::ios::binary | std::ios::app).is_open();
    const std::filesystem::path folder = native.parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

bool write_grey_map_file(const char* path, const char* mode, const std::string& text)
{
    // Any mode not starting with "a" replaces the file. The mode must not be null here;
    // measure_grey_grid has ruled that out before calling.
    if (std::string(mode).starts_with("a"))
        return legacy_files::Append(path, text);
    return legacy_files::WriteAtomic(path, text);
}

// Returns 1 once the map is written, and 0 for a null argument, a file that cannot be opened or a
// failed write. In the last case the snap and the log entries have already happened.
int measure_grey_grid(const char* path, const char* mode, const char* name, int gain, int subMode,
                      int plane)
{
    if (!path || !mode || !name)
        return 0;
    const bool startsFile = std::string(mode).starts_with("w");
    if (!grey_map_file_opens(path, mode))
    {
        legacy_output::Log("measure_grey_grid: %s cannot be opened", path);
        return 0;
    }
    const GreyMapMeasured measured = measure_grey_map(name, gain, subMode, plane, startsFile);
    return write_grey_map_file(path, mode, measured.text) ? 1 : 0;
}

int measure_cell_means(int columns, int rows, int* out, int* table, int draw)
{
    // Tested before the divisions by columns and rows, and before the display is cleared, so a
    // refused request leaves the screen as it was.
    if (columns < 1 || columns > kGreyGridRoom || rows < 1 || rows > kGreyGridRoom)
        return -1;
    clear_display();
    ip_snap_update(1);
    const int cw = XS / columns;
    const int ch = YS / rows;
    if (vram == nullptr || cw <= 2 || ch <= 2)
        return -1;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k)
        {
            const int x1 = k * cw;
            const int x2 = std::min(XS - 2, (k + 1) * cw - 2);
            const int y1 = r * ch;
            const int y2 = std::min(YS - 2, (r + 1) * ch - 2);
            const int mean = cell_statistics(vram, image_pitch, x1, y1, x2, y2).mean;
            // The two outputs differ in row length: out is packed to the columns asked for, table
            // keeps rows of kGreyGridRoom. With 5 columns, row 2 column 3 goes to out[13] but to
            // table[2 * kGreyGridRoom + 3]. Either may be null; otherwise the caller provides room
            // for all rows.
            if (out)
                out[r * columns + k] = mean;
            if (table)
                table[r * kGreyGridRoom + k] = mean;
            if (draw)
                DrawCell(x1, y1, x2, y2, Format("M%d", mean));
        }
    refresh_screen();
    return 0;
}
