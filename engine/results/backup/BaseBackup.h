#pragma once
// The engine's file backup as the database interface sees it: whether
// automatic backup is wanted, and one run over the configured files. The
// one object is made at start-up and deleted through this base.

class CBaseBackup
{
public:
    virtual ~CBaseBackup() = default;
    // True when automatic backup is wanted; `wanted` is left as it was when
    // the setting cannot be read.
    virtual void GetBackupStatus(bool& wanted) = 0;
    // Copies every configured file set.
    virtual void RunBackup() = 0;
};
