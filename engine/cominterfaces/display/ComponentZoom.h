#pragma once
// The display zoomed onto the current component: zoom 2 centred on the
// component's place in the image (the pan kept inside the image); 0 undoes
// it (zoom 1 from the image origin). Nothing happens without a display or a
// current component with results.

void zoom_current_component(int on);
