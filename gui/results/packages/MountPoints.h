#pragma once
// The file systems mounted on this machine, local or network: where a
// package may be reloaded to (the machine's "drive"). Tests install their
// own list of folders.

#include <QString>
#include <QStringList>

namespace gui
{

class MountPoints
{
public:
    virtual ~MountPoints() = default;
    // The native root folders of the mounted file systems.
    virtual QStringList Roots() const = 0;
};

// The list in use: the machine's own unless a test installed one (the
// caller keeps it alive; null puts the machine's back).
MountPoints& MountedVolumes();
void InstallMountPoints(MountPoints* mounts);

// True when the Windows-style folder is one of the mounted roots.
bool IsMountPoint(const QString& windowsFolder);

} // namespace gui
