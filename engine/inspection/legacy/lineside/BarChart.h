#pragma once
// A labelled bar chart on the older display: bars over a base line, a name
// under each, a title and a vertical scale.

#include <string>

// Style 0 fills the bars; bit 0 joins the tops of consecutive bars, bit 1
// marks each top with a small box. A bar width of 2 or less becomes four
// fifths of the bar step. Entries named "blank" leave a gap.
void draw_bar_chart(const int* values, int count, int left, int top, int right, int bottom,
                    const std::string* names, const std::string& title, int style, int barWidth);
