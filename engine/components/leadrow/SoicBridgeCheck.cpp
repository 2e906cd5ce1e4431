/*
 * Decides whether solder joins two neighbouring leads by examining the box between them. The box
 * is clipped to the image, and the current type's letter and settings choose the scan direction
 * and one of two methods. The line method wants bright pixels on every line that lies between the
 * leads, while the blob method wants a single connected bright region that spans the gap. A bridge
 * returns 1 and, outside fast mode, is drawn and added as an error box.
 */
#include "engine/components/leadrow/SoicBridgeCheck.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/components/blobs/BlobLabelling.h"
#include "engine/components/boxes/ColourThresholdMap.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace
{

std::size_t BridgeAt(int x, int y, int pitch)
{
    // The coordinates must not be negative, since they are cast to an unsigned type before the
    // multiplication; the caller's clipping ensures this. The pitch is a parameter because the
    // image and graphics planes each have their own.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
           static_cast<std::size_t>(x);
}

// The grey value the check sees: in colour mode the larger of the red and
// green planes, shown in the graphics plane as well.
int BridgeGrey(int x, int y, bool colour)
{
    const int red = vram[BridgeAt(x, y, image_pitch)];
    // Without a second plane, colour mode falls back to the first plane alone and writes nothing
    // to the graphics plane.
    if (!colour || vram2 == nullptr)
        return red;
    const int v = std::max(red, static_cast<int>(vram2[BridgeAt(x, y, image_pitch)]));
    if (gram != nullptr)
        gram[BridgeAt(x, y, gram_pitch)] = static_cast<unsigned char>(v);
    return v;
}

// Every line across the box holds more than allowed bright pixels: the
// line method. lastX, lastY: the last pixel looked at.
bool EveryLineBright(int x1, int y1, int x2, int y2, int threshold, int allowed, bool columns,
                     bool colour, int& lastX, int& lastY)
{
    const bool draw = get_fast_flag() == 0;
    // With `columns` each line is one pixel column, followed downwards. The far edges x2 and y2
    // are not scanned here.
    const int lines = columns ? x2 - x1 : y2 - y1;
    const int along = columns ? y2 - y1 : x2 - x1;
    for (int i = 0; i < lines; ++i)
    {
        int counted = 0;
        // A line is left as soon as it has enough bright pixels: with allowed = 0 the first one
        // settles it, with allowed = 3 the fourth.
        for (int j = 0; j < along && counted <= allowed; ++j)
        {
            lastX = columns ? x1 + i : x1 + j;
            lastY = columns ? y1 + j : y1 + i;
            if (BridgeGrey(lastX, lastY, colour) > threshold)
            {
                ++counted;
                if (draw)
                    display_point(lastX, lastY);
            }
        }
        // Solder that joins the leads has to cross every line between them, so one line without
        // enough bright pixels rules out a bridge.
        if (counted <= allowed)
            return false;
    }
    return true;
}

// One bright blob spans the box: the blob method.
bool BlobSpansGap(int x1, int y1, int x2, int y2, int threshold, int span, bool columns, int& lastX,
                  int& lastY)
{
    // Without a third plane the second one serves as scratch, and its pixels in the box are
    // overwritten with the larger of the two planes. This works in place because each result
    // depends on its own pixel alone.
    unsigned char* scratch = third_image_present != 0 && vram3 != nullptr ? vram3 : vram2;
    if (scratch == nullptr || gram == nullptr)
        return false;
    draw_colour_threshold_map(x1, y1, x2, y2, threshold);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            scratch[BridgeAt(x, y, image_pitch)] = static_cast<unsigned char>(
                std::max<int>(vram[BridgeAt(x, y, image_pitch)],
                              vram2 != nullptr ? vram2[BridgeAt(x, y, image_pitch)] : 0));
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int count = columns ? blob_colour(scratch, x1, y1, x2, y2, threshold, gram, 0, w)
                              : blob_colour(scratch, x1, y1, x2, y2, threshold, gram, h, 0);
    lastX = x2;
    lastY = y2;
    if (count == 0)
        return false;
    if (get_fast_flag() == 0)
        dsp_str(std::to_string(count).c_str(), x2, y2);
    // The box's extent is passed on the axis that the bridge must cross, and 0 on the other. One
    // spanning blob is enough.
    for (int i = 0; i < count; ++i)
        if (blob_spans_box(i, columns ? w : 0, columns ? 0 : h, span) != 0)
            return true;
    return false;
}

} // namespace

int soic_bridge_check(int x1, int y1, int x2, int y2, int threshold, int /*dsp*/, int direction,
                      int flag)
{
    // A box wholly outside the image returns 0, the same answer as a clear gap; the log line is
    // what tells them apart. A box partly outside is clipped and still checked.
    if (x1 >= XS || y1 >= YS || x2 < 0 || y2 < 0 || vram == nullptr)
    {
        ConsolePrintf("bridge check outside image area - not performed\n");
        log_printf("bridge check outside image area - not performed %d %d %d %d", x1, y1, x2, y2);
        return 0;
    }
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS - 1);
    y2 = std::min(y2, YS - 1);
    const int w = x2 - x1;
    const int h = y2 - y1;
    // The scan lines follow the longer side: a gap 16 wide and 40 high lies between leads side by
    // side in x, so it is scanned as 16 columns. The 'p' types replace this choice by `flag`, and
    // a `direction` of 0 or more overrides both.
    bool columns = w < h;
    int allowed = 0;
    const std::string& type = scan_context().road.component.type;
    const char letter = type.empty() ? '\0' : type[0];
    if (letter == 'p')
    {
        columns = flag != 0 ? false : true;
        int filter[4] = {};
        get_cur_raw_filt_data_mask(filter, 0);
        // For 'p' types a value from 1 to 9 is the number of bright pixels a line may hold and
        // still count as open; outside that range, and for other types, a single bright pixel is
        // enough.
        if (filter[3] >= 1 && filter[3] <= 9)
            allowed = filter[3];
    }
    if (direction >= 0)
        columns = direction == 1;
    const int application = get_current_application();
    // This affects the line method and the log; the blob method takes the larger of the two planes
    // whenever the second exists.
    const bool colour = application == 9 || application == 12;
    int span = 0;
    get_dev_type_leads(nullptr, 0, nullptr, nullptr, nullptr, &span, nullptr);
    // Types beginning with 't' or 'q' use the line method even when they have a span set.
    const bool lineMethod = span == 0 || letter == 't' || letter == 'q';
    if (span == 0)
        span = 85;
    display_set_colour(4);
    if (in_database_editor())
        display_box(x1, y1, x2, y2);
    int lastX = x1, lastY = y1;
    bool bridged = false;
    if (lineMethod)
    {
        // The grey box is copied to the graphics plane before the scan, because in colour mode the
        // scan writes its own values over the pixels it visits.
        if (letter != 'p' && letter != 't' && letter != 'q' && gram != nullptr && gram != vram)
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x)
                    gram[BridgeAt(x, y, gram_pitch)] = vram[BridgeAt(x, y, image_pitch)];
        bridged =
            EveryLineBright(x1, y1, x2, y2, threshold, allowed, columns, colour, lastX, lastY);
    }
    else
        bridged = BlobSpansGap(x1, y1, x2, y2, threshold, span, columns, lastX, lastY);
    if (!bridged)
        return 0;
    // The logged position is the last pixel looked at by the line method, or the far corner of the
    // box for the blob method.
    log_printf("bridging: bads = %d, X= %d Y= %d, M=%d, GThr= %3d PThr= %d", 1, lastX, lastY,
               colour ? 1 : 0, threshold, allowed);
    if (get_fast_flag() == 0)
    {
        display_set_colour(1);
        display_box(x1, y1, x2, y2);
        display_box(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
        add_error_box(x1, y1, x2, y2, 1, "Bridge");
    }
    return 1;
}
