#pragma once
// The crawl test of a saved image: the image loaded again and inspected
// while the selection is walked across it step by step (and turned by a
// step angle), each step's presence and offsets kept as a repeatability
// sample, and the samples plotted at the end.

#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"

#include <string>

struct CrawlTestRequest
{
    std::string fileName; // a plain file name of the image directory
    int shiftX = 0;
    int shiftY = 0;
    int iterations = 0; // limited to 3..255
    int seconds = 0;    // 1-9 wait between steps, 10 or more: the operator's key
    int degrees = 0;
};

// Runs the test; the number of steps run, or -1 (logged, nothing done) for a
// file name that is not a plain name.
int saved_image_crawl_test(const CrawlTestRequest& request);
