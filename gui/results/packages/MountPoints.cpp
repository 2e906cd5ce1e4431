/*
 * Answers whether a folder is the root of a mounted file system, by comparing it with the root
 * list in use. An installed list replaces the machine's own for every caller until null is
 * installed.
 */
#include "gui/results/packages/MountPoints.h"

#include "gui/runtime/files/TextFile.h"

#include <QDir>
#include <QStorageInfo>

namespace gui
{

namespace
{

class MachineMounts final : public MountPoints
{
public:
    QStringList Roots() const override
    {
        QStringList roots;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
            if (volume.isValid() && volume.isReady())
                roots.append(volume.rootPath());
        return roots;
    }
};

MountPoints* installed = nullptr;

// Resolves links and dots so that two spellings of one folder compare equal. canonicalPath is
// empty for a folder that does not exist; the cleaned path then stands in.
QString Canonical(const QString& nativeFolder)
{
    const QString canonical = QDir(nativeFolder).canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(nativeFolder) : canonical;
}

} // namespace

MountPoints& MountedVolumes()
{
    static MachineMounts machine;
    return installed ? *installed : machine;
}

void InstallMountPoints(MountPoints* mounts)
{
    installed = mounts;
}

bool IsMountPoint(const QString& windowsFolder)
{
    if (windowsFolder.isEmpty())
        return false;
    const QString folder = Canonical(NativePath(windowsFolder));
    for (const QString& root : MountedVolumes().Roots())
        if (Canonical(root) == folder)
            return true;
    return false;
}

} // namespace gui
