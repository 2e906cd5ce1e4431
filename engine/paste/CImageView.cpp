/*
 * Wraps an image's own pixel buffer without copying it, so the view must not outlive the image or
 * a reallocation of its pixels.
 */
#include "engine/paste/CImageView.h"

#include "engine/image/CImage.h"

GreyImageView ViewOfImage(const CImage* image)
{
    GreyImageView view;
    if (image == nullptr || image->IsEmpty() || image->Data() == nullptr)
        return view;
    view.pixels = image->Data();
    view.width = image->Width();
    view.height = image->Height();
    view.stride = image->WidthStep();
    if (const kyv::ipl::Roi* roi = image->ROI())
    {
        // Without this flag, Roi() answers with the whole image.
        view.hasRoi = true;
        view.roi = PasteRect{roi->xOffset, roi->yOffset, roi->width, roi->height};
    }
    return view;
}
