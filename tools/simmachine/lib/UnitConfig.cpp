// data\InspUnitConfig.xml of the simulated machine: the unit active with its
// log, the MEI stage and strobe, the laser under the board's lighting
// controller, the grabber's camera as the 3-D sensor ("Scan3D") and the 2-D
// sensor of the frame's size, and the method "3DPaste"; defect priority off;
// no area correction for the laser's shadow (the simulated camera sees none);
// the board's own scan settings (board profiling on: its .pro.xml is read).

#include "tools/simmachine/lib/ProfileFiles.h"

namespace kyv::simmachine
{

std::string InspectionUnitConfig(const ProfileSettings& settings)
{
    const std::string width = std::to_string(settings.frameWidth);
    const std::string height = std::to_string(settings.frameHeight);
    return R"(<?xml version="1.0" ?>
<Config>
  <InspectionUnit>
    <Active>true</Active>
    <Log><Active>true</Active></Log>
    <UseCameraViewRepresentation>false</UseCameraViewRepresentation>
    <ApplyCamViewToROI>false</ApplyCamViewToROI>
    <Inspection>
      <UseScanCalibDataByDefault>true</UseScanCalibDataByDefault>
      <TransformX>false</TransformX>
      <AllowOneTimeFidInspection>false</AllowOneTimeFidInspection>
      <ImageProcessing><FilterRectifiedImages>true</FilterRectifiedImages>
        <ApplyAreaCorrection>false</ApplyAreaCorrection></ImageProcessing>
      <DepositInterpolation><ApplyInterpolation>false</ApplyInterpolation>
        <GapTolerancePixel>15</GapTolerancePixel><HeightToleranceMicron>50</HeightToleranceMicron>
        <InterpolateInHeightRange>true</InterpolateInHeightRange></DepositInterpolation>
      <DefectPriority><ApplyDefectPriority>false</ApplyDefectPriority><Area>1</Area>
        <OffsetX>2</OffsetX><OffsetY>3</OffsetY><Height>4</Height><Volume>5</Volume>
        <Bridging>6</Bridging></DefectPriority>
      <Calibration>
        <LaserSkewTolerance>1</LaserSkewTolerance>
        <LaserSkewModerateTolerance>3</LaserSkewModerateTolerance>
        <LaserWidthTolerance>70</LaserWidthTolerance>
      </Calibration>
    </Inspection>
    <InspectionPlanGenerator><ScanSpeed>100000</ScanSpeed>
      <BoardProfiling><Active>true</Active></BoardProfiling></InspectionPlanGenerator>
    <Acquisition>
      <MotionControl><Type>MEI</Type></MotionControl>
      <StrobeControl><Type>MEI</Type><MEI><PulseEvery>20</PulseEvery>
        <PulseDuration>5</PulseDuration></MEI></StrobeControl>
      <ReadyControl><DynamicAlign>false</DynamicAlign></ReadyControl>
      <Lighting><LightingControllers><LightingController><Name>Board</Name><Type>Default</Type>
        </LightingController></LightingControllers><Lights><Light><Name>Laser</Name><Id>laser</Id>
        <LightingController>Board</LightingController></Light></Lights><LightingScenarios>
        <LightingScenario><Name>Laser</Name><Lights><Light><Name>Laser</Name></Light></Lights>
        </LightingScenario></LightingScenarios></Lighting>
      <ImageSources><ImageSource><Name>Euresys</Name><Width>)" +
           width + R"(</Width>
        <BufferLength>3000</BufferLength></ImageSource></ImageSources>
      <Sensors><Sensor><Name>Scan3D</Name><ImageSource>Euresys</ImageSource>
        <ImageSourceMode>3D</ImageSourceMode></Sensor>
        <Sensor><Name>Camera2D</Name><ImageSource>Euresys</ImageSource>
        <ImageSourceMode>2D</ImageSourceMode><Width>)" +
           width + "</Width><Height>" + height + R"(</Height></Sensor></Sensors>
      <Channels><Channel><Name>3D</Name><Type>Scan</Type><Sensor>Scan3D</Sensor>
        <LightingScenario>Laser</LightingScenario></Channel></Channels>
      <Methods><Method><Name>3DPaste</Name><Channels><Channel><Name>3D</Name></Channel>
        </Channels></Method></Methods>
    </Acquisition>
  </InspectionUnit>
</Config>
)";
}

} // namespace kyv::simmachine
