// The display and action-on-failure objects of the real engine process over
// the bus: the zoom and the snap reach the shared display surface as the GUI
// reads it, the defect texts come back whole, a history graph draws, the
// pseudo-live view runs until stopped, the methods of a failed board do
// nothing while the machine waits for a board, and a refused image name
// leaves the client's own text.

#include "Kt4BusWorld.h"

#include "platform/display/SharedSurface.h"
#include "platform/display/SurfaceLayout.h"

#include <algorithm>

namespace
{

using namespace kt4_bus;
namespace display = kyv::display;

std::string OnDisplay(const std::string& method, std::vector<std::string> arguments = {})
{
    return CallOn("Veskor.IDisplay", method, std::move(arguments));
}

TEST_F(Kt4OnTheBus, DisplayMethodsReachTheSharedSurface)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();
    const auto surface =
        display::SharedSurface::OpenExisting(display::DisplayObjectName(display::kSurfaceName));
    ASSERT_NE(surface, nullptr);
    const int width = surface->Word(display::kWordImageWidth);
    const int height = surface->Word(display::kWordImageHeight);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);

    struct Case
    {
        int factor;
        int zoom, panX, panY;
    };
    for (const Case& c : {Case{2, 2, width / 4, height / 4}, Case{1, 1, 0, 0},
                          Case{4, 4, 3 * width / 8, 3 * height / 8}})
    {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(OnDisplay("Zoom", {"i", std::to_string(c.factor)}), "i 0\n");
        EXPECT_EQ(surface->Word(display::kWordZoom), c.zoom);
        EXPECT_EQ(surface->Word(display::kWordPanX), c.panX);
        EXPECT_EQ(surface->Word(display::kWordPanY), c.panY);
    }
    EXPECT_EQ(OnDisplay("Zoom", {"i", "1"}), "i 0\n");

    // A snap replaces what the surface showed with a frame of the frame store.
    std::uint8_t* pixels = surface->Data() + display::kPixelOffset;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    ASSERT_LE(display::kPixelOffset + bytes, surface->Size());
    std::fill(pixels, pixels + bytes, std::uint8_t{0x5A});
    EXPECT_EQ(OnDisplay("Snap"), "i 0\n");
    EXPECT_NE(std::count(pixels, pixels + bytes, std::uint8_t{0x5A}),
              static_cast<std::ptrdiff_t>(bytes));

    // Twelve texts, codes and colours.
    const auto lists = ReplyLists(
        GdbusCall("GetErrorStrings", {"<@g ''>", "<@g ''>", "<@g ''>"}, "Veskor.IDisplay"));
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].size(), 12u);
    EXPECT_EQ(lists[1].size(), 12u);
    EXPECT_EQ(lists[2].size(), 12u);

    // A history graph without any report clears the surface for its message.
    std::fill(pixels, pixels + bytes, std::uint8_t{0x5A});
    EXPECT_EQ(OnDisplay("DrawCompHistory", {"ss", "R1", "Height"}), "i 0\n");
    EXPECT_NE(std::count(pixels, pixels + bytes, std::uint8_t{0x5A}),
              static_cast<std::ptrdiff_t>(bytes));

    // Pseudo-live until stopped.
    const std::string started = OnDisplay("StartPsuedoLive");
    ASSERT_EQ(started.rfind("ii 0 ", 0), 0u) << started;
    const int id = std::stoi(started.substr(5));
    ASSERT_GE(id, 0);
    std::this_thread::sleep_for(500ms);
    EXPECT_NE(Call("IsAsychRequestRunning"), "in 0 0\n");
    Call("StopAsynchRequest", {"i", std::to_string(id)});
    EXPECT_TRUE(WaitForEnd(id)) << Monitor().Seen();

    // Waiting for a board the failed board's methods do nothing: the walk
    // fills no list (the texts are outputs only).
    EXPECT_EQ(
        CallOn("Veskor.IActionOnFailure", "GotoNextError", {"ssssv", "kept", "", "", "", "i", "0"}),
        "issssv 0 \"\" \"\" \"\" \"\" i 0\n");
    EXPECT_EQ(CallOn("Veskor.IActionOnFailure", "SendBoardToRework"), "i 0\n");
    EXPECT_EQ(Call("GetSystemState"), "ii 0 1\n");

    // An error image's name: the name goes in as well as out, so a location
    // that cannot name an image gives the client its own text back.
    const std::string named = CallOn("Veskor.IImages", "GetImageFileName", {"ss", "mine", "C1:2"});
    EXPECT_NE(named.find("E_C1_2.pgm\""), std::string::npos) << named;
    EXPECT_EQ(CallOn("Veskor.IImages", "GetImageFileName", {"ss", "mine", "a/b"}),
              "is 0 \"mine\"\n");
}

} // namespace
