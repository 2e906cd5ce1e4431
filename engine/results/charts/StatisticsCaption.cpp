/*
 * Reduces a chart's values to their moments and extremes, formats one of three captions from them,
 * draws it on the display and returns the same text.
 */
#include "engine/results/charts/StatisticsCaption.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"
#include "engine/results/ResultsLog.h"
#include "engine/results/charts/ChartValues.h"

std::string draw_statistics_caption(const int* values, int count, const char* label, int x, int y,
                                    int processWidth)
{
    // These zeros stand when there are no values, so an empty chart still gets a caption, with
    // mean 0.
    double mean = 0, sigma = 0, third = 0, fourth = 0;
    int lowest = 0, highest = 0;
    if (values != nullptr && count > 0)
    {
        int_vector_moments(values, count, 1, &mean, &sigma, &third, &fourth);
        int_vector_min_max(values, count, 1, &lowest, &highest);
    }
    const char* name = label != nullptr ? label : "";
    std::string text;
    // Tested before the process window, so a short list with the option on shows its range and no
    // CpK.
    if (older_config().skewValues[1] != 0 && count <= 10)
        text = FormatText("%5s Mean %4d  Ra %4d", name, static_cast<int>(mean), highest - lowest);
    else if (processWidth != 0)
        text = FormatText(
            "%5s Mean %5.1f  S %3.1f CpK %4.2f", name, mean, sigma,
            cpk_of_mean_sigma(static_cast<int>(mean), static_cast<int>(sigma), processWidth));
    else
        text = FormatText("%5s Mean %5.1f  S %4.1f", name, mean, sigma);
    if (x > 150)
        ConsolePrintf("%s, ", text.c_str());
    // A 24-character caption starts 4 * 24 = 96 pixels left of x.
    dsp_str(text.c_str(), x - 4 * static_cast<int>(text.size()), y);
    kyv::results::kResultsLog.Line("draw_statistics_caption",
                                   "Dsp Stats M= %5.1f n= %3d, %s, x=%3d, y=%3d", mean, count,
                                   text.c_str(), x, y);
    return text;
}
