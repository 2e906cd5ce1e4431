// The machine scales XML: what a file changes of the scale state, the file
// written when there is none, and the start-up's reading through its link.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/paste/calibration/MachineScalesXml.h"
#include "engine/paste/calibration/PasteStartupForFrame.h"
#include "engine/paste/calibration/Scales.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

// A document with each value the reader knows, used as the complete case in the text tests and as
// the file the start-up reads. Its numbers all differ from those of a fresh ScaleSet, so a value
// that was not taken over shows up as unchanged. X, Y and Z are pairs of a unit and a pixel count;
// aspect and camera skew angle stand alone.
const char* const kFull = "<MachineScales><HighPrecision><XPixels>5200</XPixels>"
                          "<YPixels>3400</YPixels><XUnit>192400</XUnit><YUnit>125800</YUnit>"
                          "</HighPrecision><ZAxis><Thousands>700</Thousands><Pixels>350</Pixels>"
                          "</ZAxis><AspectRatio>1234</AspectRatio>"
                          "<CameraSkewAngle>0.0125</CameraSkewAngle></MachineScales>";

// Compares both members and not their ratio: 2 over 1 and 4 over 2 are different pairs here,
// because the file has to keep the numbers themselves.
bool SamePair(ScalePair a, ScalePair b)
{
    return a.unit == b.unit && a.pixel == b.pixel;
}

// The five flags of a case tell which values must differ from the defaults afterwards. A pair is
// taken only as a whole: XPixels without XUnit leaves X alone, since a new pixel count with the
// old unit would be a wrong scale. Values are judged one by one, so a lone AspectRatio is still
// taken.
TEST(MachineScalesText, EachValueChangesOnlyWhenItsElementsAreComplete)
{
    const ScaleSet start;
    struct Case
    {
        const char* text;
        bool x, y, z, aspect, skew;
    } cases[] = {
        {kFull, true, true, true, true, true},
        {"<MachineScales><AspectRatio>1234</AspectRatio></MachineScales>", false, false, false,
         true, false},
        {"<MachineScales><HighPrecision><XPixels>5200</XPixels></HighPrecision></MachineScales>",
         false, false, false, false, false},
        // Values that are not above 0 are no scale.
        {"<MachineScales><HighPrecision><XPixels>0</XPixels><XUnit>5</XUnit><YPixels>-3"
         "</YPixels><YUnit>9</YUnit></HighPrecision><AspectRatio></AspectRatio>"
         "<CameraSkewAngle>1e300</CameraSkewAngle></MachineScales>",
         false, false, false, false, false},
        // Children outside their parent do not count.
        {"<MachineScales><XPixels>5200</XPixels><XUnit>192400</XUnit></MachineScales>", false,
         false, false, false, false},
    };
    for (const Case& c : cases)
    {
        ScaleSet values;
        // The result tells only whether the text could be read as XML. It is true even when no
        // value was usable, as in the cases that change nothing, and false for the unclosed root
        // element below.
        ASSERT_TRUE(ApplyMachineScalesText(c.text, values)) << c.text;
        EXPECT_EQ(!SamePair(values.x, start.x), c.x) << c.text;
        EXPECT_EQ(!SamePair(values.y, start.y), c.y) << c.text;
        EXPECT_EQ(!SamePair(values.z, start.z), c.z) << c.text;
        EXPECT_EQ(values.aspect != start.aspect, c.aspect) << c.text;
        EXPECT_EQ(values.cameraSkewAngle != start.cameraSkewAngle, c.skew) << c.text;
    }
    ScaleSet values;
    EXPECT_FALSE(ApplyMachineScalesText("<MachineScales>", values));
}

// The second set starts from the defaults, so a value the writer left out would stay there and
// differ from the first set.
TEST(MachineScalesText, WrittenValuesReadBack)
{
    ScaleSet written;
    ASSERT_TRUE(ApplyMachineScalesText(kFull, written));
    ScaleSet read;
    ASSERT_TRUE(ApplyMachineScalesText(MachineScalesText(written), read));
    EXPECT_TRUE(SamePair(read.x, written.x));
    EXPECT_TRUE(SamePair(read.y, written.y));
    EXPECT_TRUE(SamePair(read.z, written.z));
    EXPECT_EQ(read.aspect, 1234);
    EXPECT_DOUBLE_EQ(read.cameraSkewAngle, 0.0125);
}

// The scales are one object shared by the whole process, so they are put back both before and
// after each test. Otherwise a test would start with the 5200 pixels of the one before, and later
// suites would inherit them.
class MachineScalesFile : public kyv::testing::OlderCodeFolder
{
protected:
    MachineScalesFile() { Reset(); }
    ~MachineScalesFile() override { Reset(); }
    static void Reset()
    {
        PasteScales& scales = older_paste_scales();
        const ScaleSet start;
        scales.SetXScale(start.x);
        scales.SetYScale(start.y);
        scales.SetZScale(start.z);
        scales.SetAspect(start.aspect);
        scales.SetCameraSkewAngle(0.0);
    }
    // Read in binary, so the text can be compared byte for byte. A file that does not exist gives
    // an empty string, which fails the checks without stopping the test.
    static std::string Read(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(MachineScalesFile, AMissingFileIsWrittenFromTheCurrentValues)
{
    // A value other than the default shows that the file is written from the scales now in use.
    // The XML's name is the scale file's name with .xml added.
    older_paste_scales().SetXScale({192400, 5200});
    PasteStartupForFrame startup;
    EXPECT_EQ(startup.LoadMachineScales("data/scale.wqn"), 0);
    const std::string text = Read("data/scale.wqn.xml");
    EXPECT_NE(text.find("<XPixels>5200</XPixels>"), std::string::npos) << text;
    EXPECT_NE(text.find("<CameraSkewAngle>0</CameraSkewAngle>"), std::string::npos) << text;
    // An independent parser confirms that the output is well formed; xmllint must be installed
    // where the tests run.
    EXPECT_EQ(std::system("xmllint --noout data/scale.wqn.xml"), 0);
}

TEST_F(MachineScalesFile, TheStartupTakesTheFilesValues)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the start-up opens it.
    std::ofstream("data/scale.wqn.xml") << kFull;
    PasteStartupForFrame startup;
    EXPECT_EQ(startup.LoadMachineScales("data/scale.wqn"), 0);
    EXPECT_EQ(older_paste_scales().XScale().pixel, 5200);
    EXPECT_EQ(older_paste_scales().Aspect(), 1234);
    // Read through the free function, which must see the same state as the scales object.
    EXPECT_DOUBLE_EQ(get_camera_skew_angle(), 0.0125);
}

// A damaged file is not an error for the caller: the result is 0 and the scales stay as they were.
// It is also left on disk, because replacing it with current values would destroy what could still
// be repaired by hand. Only a path that leads out of the folder gives -1.
TEST_F(MachineScalesFile, AnUnreadableFileIsNeitherTakenNorOverwritten)
{
    std::ofstream("data/scale.wqn.xml") << "<MachineScales><XPixels>";
    EXPECT_EQ(load_machine_scales("data/scale.wqn"), 0);
    EXPECT_EQ(Read("data/scale.wqn.xml"), "<MachineScales><XPixels>");
    EXPECT_EQ(older_paste_scales().XScale().pixel, ScaleSet{}.x.pixel);
    EXPECT_EQ(load_machine_scales("../outside/scale.wqn"), -1);
}

} // namespace
