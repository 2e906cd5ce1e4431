#pragma once
// Saved component images gathered for one batch inspection: each image is
// loaded into the current image, its component rebuilt from the record in
// its header comment, and the component's box copied into an image
// container listed for the batch (inspect_listed_images inspects the list).
// The loader keeps its own record of the image it loaded, so that a batch
// does not disturb the component an interactive load left current.

#include <string>

// mode 1 keeps the header's box where it was in the camera image; any other
// mode centres it in the image (or on (x, y) when both are given). 0 when the
// box was listed; -1 on failure; -8 when a grey image could not be placed
// (no position given); a joint image answers the joint inspection's result.
// An empty path loads again the file loaded last.
int load_component_image_for_batch(const std::string& path, int mode, int x, int y);
