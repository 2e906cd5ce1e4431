// The error-image code's questions as the engine answers them, seen through
// the image code that asks: the current error images go with the barcode
// announced to the host and with the colour images of a colour machine, a
// named image makes its component current, a shown tile is inspected again
// where it is shown, the screen-save prompt takes the typed name, and the
// snapshot names the loaded component database.

#include "ImagesFixture.h"

#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/image/legacy/files/ErrorImages.h"
#include "engine/image/legacy/files/ImageTiles.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/ErrorImagesForEngine.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"

#include "support/console/ScriptedConsoleInput.h"

#include <string>
#include <vector>

namespace
{

struct RecordingHost : HostLink
{
    std::vector<std::string> texts;
    bool Installed() override { return true; }
    std::optional<int> SendText(int /*message*/, const std::string& text,
                                int /*timeoutMs*/) override
    {
        texts.push_back(text);
        return 0;
    }
};

class ErrorImagesForEngineTest : public ImagesFixture
{
protected:
    void SetUp() override
    {
        ImagesFixture::SetUp();
        keptColourMachine_ = older_config().colourMachine;
        installed_ = install_error_image_services(forEngine_);
        std::filesystem::create_directories(root_ / "img");
    }
    void TearDown() override
    {
        installed_.Uninstall();
        older_config().colourMachine = keptColourMachine_;
        overwrite_barcode("");
        ImagesFixture::TearDown();
    }

    ErrorImagesForEngine forEngine_;
    LinkInstallation<ErrorImageServices> installed_;
    int keptColourMachine_ = 0;
};

} // namespace

// With barcodes in the names the board's barcode is announced to the host
// and names the images deleted; a colour machine's "T_" images go too.
TEST_F(ErrorImagesForEngineTest, TheCurrentImagesGoWithTheBarcodeAnnouncedAndTheColourImages)
{
    RecordingHost host;
    LinkInstallation<HostLink> hostInstalled = install_host_link(host);
    overwrite_barcode("BC77");
    error_image_settings().deletionBits = 0;
    error_image_settings().saveMode = 8;
    older_config().colourMachine = 1;
    for (const char* name : {"img/E_BC77_R1.pgm", "img/T_BC77_R1.ppm", "img/E_BC12_R1.pgm"})
        Write(name, "x");

    delete_all_current_error_images();

    EXPECT_EQ(host.texts, std::vector<std::string>{"BoardBarCode BC77"});
    EXPECT_FALSE(Exists("img/E_BC77_R1.pgm"));
    EXPECT_FALSE(Exists("img/T_BC77_R1.ppm")) << "a colour machine's own error images";
    EXPECT_TRUE(Exists("img/E_BC12_R1.pgm")) << "another board's images stay";

    older_config().colourMachine = 0;
    Write("img/T_BC77_R1.ppm", "x");
    delete_all_current_error_images();
    EXPECT_TRUE(Exists("img/T_BC77_R1.ppm")) << "a mono machine keeps them";
}

// A named image's header words become the board scan's current component;
// a tile inspected again is loaded as its component where the tile is shown.
TEST_F(ErrorImagesForEngineTest, ImagesShownMakeTheirComponentCurrent)
{
    LoadLibrary(TypeText("r0805"));
    cur_orientation = 0;
    SetLastBox(10, 12, 50, 40);
    ASSERT_GE(save_component_image_as("img/D_r0805_R12_7.pgm", "R12", "r0805", "x", 0), 0);
    error_image_settings().imageFolder = "img";
    CurrentComponent& c = scan_context().road.component;

    c.name = "U9";
    c.type = "s0001";
    EXPECT_EQ(load_named_image("D_r0805_R12_7.pgm"), 1);
    EXPECT_EQ(c.name, "R12");
    EXPECT_EQ(c.type, "r0805");

    c.name = "U9";
    error_image_services().InspectSavedTile("img/D_r0805_R12_7.pgm", 70, 60);
    EXPECT_EQ(c.name, "R12");
    const DispatchState& d = scan_context().road.dispatch;
    EXPECT_EQ(std::vector<int>({(d.lastX1 + d.lastX2) / 2, (d.lastY1 + d.lastY2) / 2}),
              std::vector<int>({70, 60}))
        << "the box where the tile is shown";
}

// The screen-save prompt offers the next default name and takes the typed
// one; with nothing typed the default stays, and a default too long for the
// prompt's room is kept whole.
TEST_F(ErrorImagesForEngineTest, TheScreenSavePromptTakesTheTypedName)
{
    {
        kyv::testing::ScriptedConsoleInput input;
        input.Line("img/typed.pgm");
        save_screen_image_prompted();
        ASSERT_FALSE(input.Prompts().empty());
        EXPECT_EQ(input.Prompts().front().rfind("\nType Image File name [img/image_", 0), 0u);
        EXPECT_EQ(screen_image_name(), "img/typed.pgm");
        EXPECT_TRUE(Exists("img/typed.pgm"));
    }
    kyv::testing::ScriptedConsoleInput quiet;
    std::string answer = "img/kept.pgm";
    error_image_services().RequestName("name : ", answer);
    EXPECT_EQ(answer, "img/kept.pgm");
    const std::string longName = "img/" + std::string(400, 'n') + ".pgm";
    answer = longName;
    error_image_services().RequestName("name : ", answer);
    EXPECT_EQ(answer, longName);
}

TEST_F(ErrorImagesForEngineTest, TheSnapshotNamesTheLoadedDatabaseAndTheMachinesColour)
{
    database_name = "cad/line2.dat";
    EXPECT_EQ(error_image_services().ComponentDatabaseName(), "cad/line2.dat");
    older_config().colourMachine = 1;
    EXPECT_TRUE(error_image_services().IsColourMachine());
}
