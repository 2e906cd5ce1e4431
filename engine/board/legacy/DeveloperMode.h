#pragma once
// The older code's developer-mode flag (0 or 1), which the engineering
// screens switch. Any thread may read or set it.

int developer_mode();
void set_developer_mode(int flag);
