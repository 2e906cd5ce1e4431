#pragma once
// The system information window: the GUI's and the engine's versions, the
// installation and registry roots, and the machine's operating system,
// memory and free disk space under the installation root. Read when it
// loads; modeless, owned by the window that opens it.

#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <optional>

namespace gui
{

class frmSystemInfo final : public Form
{
public:
    frmSystemInfo();

    QLabel* lblInfo;
    QPushButton* cmdOK;

    // The GUI's own version, which this library does not know.
    void SetGuiVersion(const QString& version);
    // The lines shown, one "name: value" each.
    QString InfoText() const { return lblInfo->text(); }

    // Megabytes, rounded down; nothing when the system does not say.
    static std::optional<std::int64_t> PhysicalMemoryMB();
    static std::optional<std::int64_t> FreeDiskMB(const QString& folder);

protected:
    void Form_Load() override;

private:
    void Fill();

    QString guiVersion_;
};

} // namespace gui
