/*
 * Gives an inspector world the board's pad types, turning each one's microns into pixels across
 * and scan lines along the scan, and files its geometry and its paste values under the same name.
 */
#include "tools/accuracy/road/RoadTypes.h"

namespace accuracy
{

void AddInspectorTypes(inspectortest::InspectorWorld& world, const RoadBoard& board)
{
    const PasteScales& scales = older_paste_scales();
    for (const DepositType& type : board.types)
    {
        DeviceTypeGeometry geometry;
        geometry.bodyWidth = scales.MicronsToPixelsX(type.widthUm);
        geometry.bodyLength = scales.MicronsToScanLines(type.lengthUm);
        // The casts drop any fraction of a pixel or line.
        geometry.searchFirst = static_cast<int>(scales.MicronsToPixelsX(type.searchXUm));
        geometry.searchSecond = static_cast<int>(scales.MicronsToScanLines(type.searchYUm));
        geometry.cameraValue = type.paste.bridgeThreshold;
        world.types.types[type.name] = geometry;
        world.paste.types.SetType(type.name, type.paste);
    }
}

} // namespace accuracy
