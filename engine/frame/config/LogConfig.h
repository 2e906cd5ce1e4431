#pragma once
// Settings of the general log from "config\logConfig.xml" (the mask, the
// maximum size, the console copy and the crash-log switches).

void LoadLogConfig();
