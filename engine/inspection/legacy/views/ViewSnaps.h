#pragma once
// The snaps of a view, overlapped with the table move: a snap started into
// an acquisition buffer, then ended (and the recorded table move started).
// Synchronous mode (the scan's asynch_acquire outside 1-999) takes the snaps
// at once; asynchronous mode starts one acquisition and waits for it after
// the move has started.

// Selects acquisition buffer dest and takes (or starts) the snaps: 0, or -1
// when the frame store failed.
int new_snap_start(int multi_snap, int dest);
// The end of a snap: snaps > 0 takes (or starts and waits for) that many;
// moveflag starts the recorded table move. 0, or -1 when a snap failed.
int new_snap_end_and_move(int snaps, int moveflag);
