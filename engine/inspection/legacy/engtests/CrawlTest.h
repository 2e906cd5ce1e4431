#pragma once
// The single-component crawl (repeatability) test: one component inspected
// again and again while the board origin, its box, its view and its type's
// body and search area step a little each time; the presence and offsets of
// each step kept, summarised in microns and plotted.

#include <string>

constexpr int kCrawlMaxSamples = 32;
constexpr int kCrawlPlotMostPoints = 512;

struct CrawlParams
{
    int fx = 0, fy = 0;         // board origin step per sample, 0-1000 microns
    int rx = 0, ry = 0;         // row box step, 0-20
    int vx = 0, vy = 0;         // view step, 0-20
    int deltaX = 0, deltaY = 0; // box growth per side per sample, 0-20
    int bx = 0, by = 0;         // type body step, 0-20
    int printLevel = 0;         // 0-2
    int count = 0;              // 0-32
    int viewOffsetFlags = 0;    // 0-100, developer-level operators only
    int single = 0;             // a large component inspected as one box
    int testMode = 0;           // what get_repeatability_test_mode gives while it runs
    int jump = 0;               // 0-1
    int snaps = 1;              // 1-10
    int angleStep = 0;          // -30 to 30 hundredths of a degree; -1 counts as 0
};

// One sample: presence, top, bottom and horizontal offsets (microns).
struct CrawlSample
{
    int values[4] = {};
};

struct CrawlStatistics
{
    int mean[4] = {}, sigma[4] = {}, minimum[4] = {}, maximum[4] = {}, span[4] = {};
};

// The parameters held to their limits.
CrawlParams crawl_params_in_limits(CrawlParams params, bool developer);

int single_component_repeatability_test(const CrawlParams& params);
// Over count samples of stride ints (the first four used): the statistics,
// printed in microns.
CrawlStatistics repeatability_statistics(const int* samples, int stride, int count);
void plot_repeatability_results();
void plot_series(const int* values, int count, int labelIndex, int x, int y, const char* label,
                 int colour);
int get_repeatability_test_mode();
// The loaded component's converted offsets as sample n; the sample count
// becomes n. Samples beyond the table are refused (logged).
void record_piv_sample(int n);

// The samples of the last crawl (the count of them, and the table).
int crawl_sample_count();
const CrawlSample* crawl_samples();
