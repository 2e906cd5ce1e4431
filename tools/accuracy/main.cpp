#include "tools/accuracy/road/MachineRoad.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

using namespace accuracy;

int main()
{
    RoadBoard board;
    DepositType chip;
    chip.name = "pa_chip";
    chip.widthUm = 1000;
    chip.lengthUm = 500;
    chip.searchXUm = 2000;
    chip.searchYUm = 1000;
    PasteTypeValues& t = chip.paste;
    t.nominalHeight = 150;
    t.pasteThreshold = 40;
    t.bridgeThreshold = 20;
    t.bridgeThickness = 60;
    t.lowerArea = 50;
    t.upperArea = 150;
    t.lowerHeight = 75;
    t.upperHeight = 225;
    t.lowerVolume = 50;
    t.upperVolume = 150;
    t.lowerXOffsetUm = -200;
    t.upperXOffsetUm = 200;
    t.lowerYOffsetUm = -200;
    t.upperYOffsetUm = 200;
    board.types.push_back(chip);
    struct Box
    {
        double x, y, w, l, h;
    };
    std::vector<Box> boxes;
    int n = 0;
    for (int x : {1000, 4000, 7000, 11000})
        for (int y : {2000, 4000})
        {
            board.placements.push_back({"1:r" + std::to_string(++n), "pa_chip", x, y});
            boxes.push_back({double(x), double(y), 1000, 500, 150});
        }
    StageMapping mapping;
    auto seen = std::make_shared<std::vector<double>>();
    auto scene = std::make_shared<kyv::sim::FunctionHeightMap>(
        [=](int column, double stageY)
        {
            if (column == 640)
                seen->push_back(stageY);
            const double bx = mapping.BoardX(column);
            const double by = mapping.BoardY(stageY);
            for (const Box& b : boxes)
            {
                if (std::abs(by - b.y) > b.l / 2)
                    continue;
                const double lo = std::max(bx - 10, b.x - b.w / 2);
                const double hi = std::min(bx + 10, b.x + b.w / 2);
                if (hi > lo)
                    return b.h * (hi - lo) / 20;
            }
            return 0.0;
        });
    std::string failure;
    MachineRoad road;
    auto measured = road.Inspect(board, scene, failure);
    if (!measured)
    {
        std::cerr << "lines " << seen->size() << " first " << seen->front() << " second " << (*seen)[1] << " last " << seen->back() << "\n";
    std::cerr << failure << "\n";
        return 1;
    }
    std::cerr << "lines " << seen->size() << " first " << seen->front() << " second " << (*seen)[1] << " last " << seen->back() << "\n";
    std::cerr << failure << measured->size() << " records\n";
    for (const Measurement& m : *measured)
        std::printf("%s bits %x h %d a %d v %d ox %.1f oy %.1f\n", m.location.c_str(), m.errorBits,
                    m.heightUm, m.areaPct10, m.volumePct10, m.offsetXUm, m.offsetYUm);
    return 0;
}
