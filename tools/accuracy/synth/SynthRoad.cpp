/*
 * Turns a synthesised board into what the road needs: RoadBoardOf gives the types and placements
 * to load, RoadScene the heights the grabber sees. Both must come from the same board, or the
 * inspector would look for pads where the scene has none. BridgePairsOf names the strips' ends for
 * the comparison with the truth.
 */
#include "tools/accuracy/synth/SynthRoad.h"

namespace accuracy
{

namespace
{

PasteTypeValues PasteValuesOf(const kyv::boardsynth::PadType& pad)
{
    PasteTypeValues v;
    // Pads are rectangles, so they fill their whole footprint, in area and in volume.
    v.areaFill = 100;
    v.volumeFill = 100;
    v.nominalHeight = pad.nominalHeight;
    v.pasteThreshold = pad.pasteThreshold;
    // Bridges checked to the right and below, as the synthesiser's library
    // entries set it.
    v.bridgingMode = pad.bridging ? 3 : 0;
    v.bridgeThreshold = pad.bridgeThreshold;
    v.bridgeThickness = pad.bridgeThickness;
    v.lowerArea = pad.lowerArea;
    v.upperArea = pad.upperArea;
    v.lowerHeight = pad.lowerHeight;
    v.upperHeight = pad.upperHeight;
    v.lowerVolume = pad.lowerVolume;
    v.upperVolume = pad.upperVolume;
    v.lowerXOffsetUm = pad.lowerOffsetX;
    v.upperXOffsetUm = pad.upperOffsetX;
    v.lowerYOffsetUm = pad.lowerOffsetY;
    v.upperYOffsetUm = pad.upperOffsetY;
    return v;
}

} // namespace

RoadBoard RoadBoardOf(const kyv::boardsynth::SynthBoard& board)
{
    RoadBoard road;
    for (const kyv::boardsynth::PadType& pad : board.types)
        road.types.push_back({pad.name, pad.padWidth, pad.padLength, pad.searchWidth,
                              pad.searchLength, PasteValuesOf(pad)});
    // A board without panels keeps RoadBoard's default fiducials.
    if (!board.panels.empty())
        for (int i = 0; i < 2; ++i)
            road.fiducials[i] = {board.panels.front().fiducials[i].x,
                                 board.panels.front().fiducials[i].y};
    // The road takes a single panel, so locations of other panels are left out, as are those whose
    // type index is out of range.
    for (const kyv::boardsynth::SynthLocation& location : board.locations)
        if (location.panel == 1 && location.type < board.types.size())
            road.placements.push_back(
                {location.name, board.types[location.type].name, location.x, location.y});
    return road;
}

namespace
{

kyv::sim::SceneDescription SceneWithNoiseSeed(const kyv::boardsynth::SynthBoard& board,
                                              std::uint64_t noiseSeed)
{
    kyv::sim::SceneDescription scene = kyv::boardsynth::SceneOf(board);
    // SceneOf sets the board's own seed; replacing it lets one board be inspected under different
    // noise.
    scene.noiseSeed = noiseSeed;
    return scene;
}

} // namespace

std::vector<BridgePair> BridgePairsOf(const kyv::boardsynth::SynthBoard& board)
{
    std::vector<BridgePair> pairs;
    for (const kyv::boardsynth::PasteStrip& strip : board.strips)
        if (strip.from < board.locations.size() && strip.to < board.locations.size())
            pairs.emplace_back(board.locations[strip.from].name, board.locations[strip.to].name);
    return pairs;
}

RoadScene::RoadScene(const kyv::boardsynth::SynthBoard& board, RoadMapping mapping,
                     std::uint64_t noiseSeed)
    : scene_(SceneWithNoiseSeed(board, noiseSeed)), mapping_(mapping)
{
}

double RoadScene::HeightAt(int column, double stageY) const
{
    return HeightAtStage(column, 0, stageY);
}

double RoadScene::HeightAtStage(int column, double stageX, double stageY) const
{
    // With the default mapping, column 650 at cross count 1,000,000 looks at board X 600000 -
    // 500000 + 200 = 100200, and scan count 10000 gives Y 5000 - 4896 = 104.
    const double x = mapping_.BoardX(column, stageX);
    const double y = mapping_.BoardY(stageY);
    return scene_.PixelHeight(x, y) + scene_.Noise(x, y);
}

} // namespace accuracy
