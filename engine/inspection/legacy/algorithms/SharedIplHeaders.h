#pragma once
// The image headers and the one region of interest that the older image
// operations share: the box erosion here and the component algorithms'
// image-pair operations. Made once, on first use, and kept for the process;
// each use points them at the older image planes (image_pitch x YS bytes)
// and sets the region, which stays set to the last box. Board scan thread
// only (no lock).

#include "platform/ipl/ImageHeader.h"

#include <memory>

struct SharedIplHeaders
{
    kyv::ipl::Roi roi;
    std::unique_ptr<kyv::ipl::ImageHeader> a;
    std::unique_ptr<kyv::ipl::ImageHeader> b;
    // Made with the others and not used.
    std::unique_ptr<kyv::ipl::ImageHeader> signedImage;
    std::unique_ptr<kyv::ipl::ImageHeader> c;
};

SharedIplHeaders& shared_ipl_headers();

// Makes the region (the whole image) and the headers a, b, the signed one
// and c, in that order, when they are not all there. True when they are;
// false, logged, when one could not be made (the next use tries again).
bool create_ipl_image_headers();

// Sets the shared region to the box (x, y, width, height), already inside
// the image, and points the header at the plane with that region. False
// when the headers are not there or the plane is missing.
bool set_shared_ipl_roi(int x, int y, int width, int height);
bool point_shared_ipl_header(kyv::ipl::ImageHeader* header, const unsigned char* plane);

// How a header is made; tests replace it (to refuse), the previous one is
// returned. Null puts back the image-processing layer's own.
using IplHeaderMaker = std::unique_ptr<kyv::ipl::ImageHeader> (*)(const kyv::ipl::HeaderSpec&,
                                                                  kyv::ipl::Status*);
IplHeaderMaker set_ipl_header_maker(IplHeaderMaker maker);
