// Feeds one input to the scene file reader. It may not crash or hang, a
// refused input must say why, and a scene it takes must hold only what its
// bounds allow and give finite heights.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/scene/BoardScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto scene = kyv::sim::ParseScene(text, error);
    if (!scene)
    {
        if (error.empty())
        {
            std::fprintf(stderr, "the reader refused a scene without saying why\n");
            std::abort();
        }
        return 0;
    }
    if (scene->deposits.size() > kyv::sim::kMaxSceneDeposits)
        std::abort();
    for (const kyv::sim::SceneDeposit& d : scene->deposits)
        if (!(d.x1 < d.x2) || !(d.y1 < d.y2) || !std::isfinite(d.height))
            std::abort();
    if (scene->parts.size() > kyv::sim::kMaxSceneParts)
        std::abort();
    for (const kyv::sim::ScenePart& p : scene->parts)
        if (!(p.width > 0) || !(p.length > 0) || p.grey < 0 || p.grey > 255 || p.rampGrey < 0 ||
            p.rampGrey > 255 || p.towards < 0 || p.towards > 3 ||
            std::fabs(p.degrees) > kyv::sim::kMaxScenePartTurn)
            std::abort();
    // A few of the scene's pixels, for its index and its noise.
    const kyv::sim::BoardScene board(*scene);
    for (int column = 0; column < 8; ++column)
        if (!std::isfinite(board.HeightAtStage(column * 160, 0, static_cast<double>(size))))
            std::abort();
    // A small snap, for the marks, rectangles and parts.
    std::vector<unsigned char> pixels(16 * 16);
    board.Snap(pixels.data(), 16, 16, 0, 0);
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "scene 1\n", "deposit ", "noise ", "mapping ", "board_level ", "laser ",
        " ",         "\n",       "#",      "-",        "1e308",        "nan",
        "inf",       "0",        "20",     "640",      "-1",           "99999999999999999999",
        "0.5",       "\r\n"};
    return pieces;
}
