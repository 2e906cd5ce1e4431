#pragma once
// Shows the saved images of one component of the current board one after
// another: the board's image folder (img/saved/<board>) holds a folder per
// component; the operator picks one in the list (F1 deletes the picked
// component's grey images, F2 the board's saved-image list), its images
// are shown in turn, and the list comes again until the operator leaves
// it. 0, or -1 when the folder holds nothing (with its message).
int animate_component_images();
