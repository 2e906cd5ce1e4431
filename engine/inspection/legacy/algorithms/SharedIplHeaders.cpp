#include "engine/inspection/legacy/algorithms/SharedIplHeaders.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/image/display/ImagePlanes.h"

#include <limits>

namespace
{

IplHeaderMaker& HeaderMaker()
{
    static IplHeaderMaker maker = nullptr;
    return maker;
}

std::unique_ptr<kyv::ipl::ImageHeader> MakeHeader()
{
    kyv::ipl::HeaderSpec description;
    description.colorModel = "GRAY";
    description.channelSeq = "GRAY";
    description.align = 4;
    description.width = image_pitch;
    description.height = YS;
    const IplHeaderMaker maker = HeaderMaker();
    return maker != nullptr ? maker(description, nullptr)
                            : kyv::ipl::CreateImageHeader(description);
}

} // namespace

SharedIplHeaders& shared_ipl_headers()
{
    static SharedIplHeaders headers;
    return headers;
}

IplHeaderMaker set_ipl_header_maker(IplHeaderMaker maker)
{
    const IplHeaderMaker previous = HeaderMaker();
    HeaderMaker() = maker;
    return previous;
}

bool create_ipl_image_headers()
{
    SharedIplHeaders& h = shared_ipl_headers();
    if (h.a && h.b && h.signedImage && h.c)
        return true;
    h.roi = kyv::ipl::Roi{0, 0, 0, XS, YS};
    // The layer has no signed byte depth: the fourth header is made like the
    // others (nothing uses it).
    for (auto* slot : {&h.a, &h.b, &h.signedImage, &h.c})
        if (!*slot)
            *slot = MakeHeader();
    if (h.a && h.b && h.signedImage && h.c)
        return true;
    SCAN_LOG("create_ipl_image_headers",
             "the shared image headers could not be made (image %d x %d): plain loops instead",
             image_pitch, YS);
    return false;
}

bool set_shared_ipl_roi(int x, int y, int width, int height)
{
    SharedIplHeaders& h = shared_ipl_headers();
    h.roi = kyv::ipl::Roi{0, x, y, width, height};
    return h.a && h.b && h.c;
}

bool point_shared_ipl_header(kyv::ipl::ImageHeader* header, const unsigned char* plane)
{
    if (header == nullptr || plane == nullptr || image_pitch < 1 || YS < 1 ||
        image_pitch > std::numeric_limits<int>::max() / YS)
        return false;
    // The planes' rows lie exactly image_pitch apart, whatever the 4-byte
    // alignment would give a width that is not a multiple of 4.
    header->width = image_pitch;
    header->height = YS;
    header->widthStep = image_pitch;
    header->imageSize = image_pitch * YS;
    // The operations write only through the destination's header.
    header->imageData = const_cast<unsigned char*>(plane);
    header->roi = shared_ipl_headers().roi;
    return true;
}
