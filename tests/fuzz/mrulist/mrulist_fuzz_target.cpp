// Writes one input as the list files of a combo box and of a toolbar menu,
// attaches a list to each as the windows do, then adds, looks up and saves.
// Nothing may crash or hang, a list never shows more entries than its room,
// and what is saved reads back as its oldest entries (a value repeated in
// another letter case shares its extra value when saved, and reading stops
// at such a repeat).

#include "fuzz/driver/FuzzWorkspace.h"
#include "gui/dialogs/mru/MRU.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

constexpr int kRoom = 5;

struct MruHarness
{
    MruHarness()
    {
        static int argc = 1;
        static char name[] = "fuzz_mrulist";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
        // c:\Temp of the fuzz program's own drives.
        temp = kyv::fuzz::Installation().parent_path() / "Temp";
        std::filesystem::create_directories(temp);
        window = new QWidget();
        window->setObjectName(QStringLiteral("frmFuzz"));
        combo = new gui::ComboBox("cbList", window);
        bar = new gui::ToolBarControl("tlbMRU", window);
        bar->AddTool(QStringLiteral("ID_MRU"), QStringLiteral("Recent"), gui::ToolKind::Menu);
    }
    QApplication* application;
    std::filesystem::path temp;
    QWidget* window;
    gui::ComboBox* combo;
    gui::ToolBarControl* bar;
};

MruHarness& TheMruHarness()
{
    static MruHarness harness;
    return harness;
}

void WriteList(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MruHarness& h = TheMruHarness();
    WriteList(h.temp / "~frmFuzzcbList", data, size);
    WriteList(h.temp / "~frmFuzztlbMRU", data, size);

    gui::MRU comboList;
    comboList.Attach(*h.combo, {}, kRoom);
    if (h.combo->ListCount() > kRoom)
        std::abort();
    QStringList shown;
    for (int i = 0; i < h.combo->ListCount(); ++i)
    {
        shown.append(h.combo->List(i));
        (void)comboList.GetExtraValue(h.combo->List(i));
    }
    comboList.Persist();
    gui::MRU again;
    again.Attach(*h.combo, {}, kRoom);
    QStringList reread;
    for (int i = 0; i < h.combo->ListCount(); ++i)
        reread.append(h.combo->List(i));
    if (reread != shown.mid(shown.size() - reread.size()))
        std::abort();

    gui::MRU menuList;
    menuList.Attach(*h.bar, QStringLiteral("ID_MRU"), kRoom);
    if (h.bar->MenuEntries(QStringLiteral("ID_MRU")).size() > static_cast<std::size_t>(kRoom))
        std::abort();
    menuList.AddValue(QStringLiteral("R1"), QStringLiteral("U3"));
    menuList.Persist();
    return 0;
}
