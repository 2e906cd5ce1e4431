/*
 * Shows facts about the program and the machine in one selectable label above an OK button.
 * Loading the window and setting the version both lead to Fill, which gathers the values anew and
 * replaces the whole text. The memory and disk figures come from two static functions that return
 * an empty optional when the system gives no answer, which OrUnknown turns into a word.
 */
#include "gui/dialogs/sysinfo/frmSystemInfo.h"

#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QStorageInfo>
#include <QSysInfo>

#include <sys/sysinfo.h>

namespace gui
{

namespace
{

constexpr std::int64_t kMegabyte = 1024 * 1024;

QString OrUnknown(const std::optional<std::int64_t>& megabytes)
{
    return megabytes ? QStringLiteral("%1 MB").arg(*megabytes) : QStringLiteral("unknown");
}

} // namespace

frmSystemInfo::frmSystemInfo()
    : Form("frmSystemInfo"), lblInfo(new QLabel(this)), cmdOK(new QPushButton(this))
{
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setText(QStringLiteral("OK"));
    // Both controls end at 6480 twips (120 + 6360 and 5280 + 1200), so the right margin in the
    // 6600 wide window matches the left one of 120.
    SizeTwips(*this, 6600, 3300);
    PlaceTwips(*lblInfo, 120, 120, 6360, 2400);
    PlaceTwips(*cmdOK, 5280, 2640, 1200, 375);
    setWindowTitle(QStringLiteral("System Information"));
    SetCancelButton(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmSystemInfo::SetGuiVersion(const QString& version)
{
    guiVersion_ = version;
    // Before loading, the version is only stored, because Form_Load will fill the label.
    // Afterwards the refill also rereads memory and disk space.
    if (IsLoaded())
        Fill();
}

void frmSystemInfo::Form_Load()
{
    TraceScope trace("frmSystemInfo::Form_Load", Procedure::Sub);
    Fill();
}

void frmSystemInfo::Fill()
{
    const QStringList lines{
        QStringLiteral("GUI version: ") + guiVersion_,
        QStringLiteral("Engine version: ") + engineVersion,
        QStringLiteral("Installation root: ") + installRoot,
        QStringLiteral("Registry root: ") + registryRoot,
        QStringLiteral("Operating system: ") + QSysInfo::prettyProductName() +
            QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
            QSysInfo::kernelVersion() + QLatin1Char(')'),
        QStringLiteral("Physical memory: ") + OrUnknown(PhysicalMemoryMB()),
        QStringLiteral("Free disk space: ") + OrUnknown(FreeDiskMB(installRoot)),
    };
    lblInfo->setText(lines.join(QLatin1Char('\n')));
}

// The system counts memory in units of mem_unit bytes; quotient and remainder are converted apart
// and added. For 3500000 units of 4096 bytes, 3 * 4096 = 12288 plus 354272 * 4096 / 1048576 = 1383
// gives 13671 MB.
std::optional<std::int64_t> frmSystemInfo::PhysicalMemoryMB()
{
    struct sysinfo info
    {
    };
    // A zero unit size would come out as 0 MB, so it counts as no answer, like a failed call.
    if (sysinfo(&info) != 0 || info.mem_unit == 0)
        return std::nullopt;
    // Both factors fit 64 bits on every machine this runs on; divide first
    // all the same so that no product can overflow.
    return static_cast<std::int64_t>(info.totalram / kMegabyte) *
               static_cast<std::int64_t>(info.mem_unit) +
           static_cast<std::int64_t>(info.totalram % kMegabyte) *
               static_cast<std::int64_t>(info.mem_unit) / kMegabyte;
}

std::optional<std::int64_t> frmSystemInfo::FreeDiskMB(const QString& folder)
{
    const QStorageInfo storage(folder.isEmpty() ? QStringLiteral("/") : NativePath(folder));
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    // This is the space the current user may use, which can be less than what is free on the
    // volume.
    return storage.bytesAvailable() / kMegabyte;
}

} // namespace gui
