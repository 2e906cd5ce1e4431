#pragma once
// CGlobalInfo: the engine's run-time state that every subsystem reaches
// through theGlobalInfo: the GUI's display window, the devices, the request
// control object, the message list box, the calibration objects and the
// reference planes, and the engine-wide configuration. The frame object
// builds it and fills it during its start-up; it owns everything it holds
// and destroys it in a fixed order.
//
// Devices of libraries above the frame are held by their forward-declared
// base classes and deleted through the factory that made them (DevicePtr).
// The fields are filled by the one thread that runs the start-up before any
// request exists, and read afterwards without a lock; the calibration
// objects, the configuration and the two inspect-all flags may change later.

#include "engine/frame/barcode/BaseBarcode.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/links/DevicePtr.h"

#include <atomic>
#include <cstdint>
#include <memory>

class BoardLayoutWriter;
class CBaseDigitalIO;
class CBaseDisplay;
class CBaseFS;
class CBaseMachineIO;
class CBasePLC;
class CCalPaste;
class CCalPasteArea;
class CCalPasteXY;
class CControl;
class CFileBackup;
class CMessageListBox;
class InspectionReportWriter;
class MachineBusyState;
class RefPlaneManager;

class CGlobalInfo
{
public:
    // The rails' busy states from the machine-I/O factory (none until that
    // subsystem provides them), every other pointer empty, Windows version 4.
    CGlobalInfo();
    // Destroys what it holds: the control object first (its threads end
    // before what they use goes), then digital I/O, frame store, display, backup,
    // machine I/O, report writer, board-layout writer, barcode reader, PLC,
    // the control object, the message list box, the reference planes; then
    // closes the U500 board; then the three calibration objects and the busy
    // states; and releases its hold on the configuration.
    ~CGlobalInfo();
    CGlobalInfo(const CGlobalInfo&) = delete;
    CGlobalInfo& operator=(const CGlobalInfo&) = delete;

    std::int32_t DisplayWindow() const { return displayWindow_; }
    void SetDisplayWindow(std::int32_t window) { displayWindow_ = window; }

    CBaseDigitalIO* GetDigitalIO() const { return digitalIO_.get(); }
    void SetDigitalIO(DevicePtr<CBaseDigitalIO> device) { digitalIO_ = std::move(device); }
    CBaseFS* GetFrameStore() const { return frameStore_.get(); }
    void SetFrameStore(DevicePtr<CBaseFS> device) { frameStore_ = std::move(device); }
    CBaseDisplay* GetDisplay() const { return display_.get(); }
    void SetDisplay(DevicePtr<CBaseDisplay> device) { display_ = std::move(device); }
    CFileBackup* GetBackup() const { return backup_.get(); }
    void SetBackup(DevicePtr<CFileBackup> backup) { backup_ = std::move(backup); }
    CBaseMachineIO* GetMachineIO() const { return machineIO_.get(); }
    void SetMachineIO(DevicePtr<CBaseMachineIO> device) { machineIO_ = std::move(device); }
    InspectionReportWriter* GetReportWriter() const { return reportWriter_.get(); }
    void SetReportWriter(DevicePtr<InspectionReportWriter> writer)
    {
        reportWriter_ = std::move(writer);
    }
    BoardLayoutWriter* GetBoardLayoutWriter() const { return boardLayoutWriter_.get(); }
    void SetBoardLayoutWriter(DevicePtr<BoardLayoutWriter> writer)
    {
        boardLayoutWriter_ = std::move(writer);
    }
    CBaseBarcode* GetBarcode() const { return barcode_.get(); }
    void SetBarcode(std::unique_ptr<CBaseBarcode> reader) { barcode_ = std::move(reader); }
    CBasePLC* GetPLC() const { return plc_.get(); }
    void SetPLC(DevicePtr<CBasePLC> plc) { plc_ = std::move(plc); }
    CControl* GetControl() const { return control_.get(); }
    void SetControl(std::unique_ptr<CControl> control);
    // Destroys the control object now (its threads are joined first).
    std::unique_ptr<CControl> TakeControl();
    CMessageListBox* GetMessageListBox() const { return messageListBox_.get(); }
    // Also becomes the engine's message list box (SetMessageListBox).
    void SetMessageListBox(std::shared_ptr<CMessageListBox> box);

    CCalPaste* GetCalPaste() const { return calPaste_.get(); }
    void SetCalPaste(DevicePtr<CCalPaste> calibration) { calPaste_ = std::move(calibration); }
    CCalPasteArea* GetCalPasteArea() const { return calPasteArea_.get(); }
    void SetCalPasteArea(DevicePtr<CCalPasteArea> calibration)
    {
        calPasteArea_ = std::move(calibration);
    }
    CCalPasteXY* GetCalPasteXY() const { return calPasteXY_.get(); }
    void SetCalPasteXY(DevicePtr<CCalPasteXY> calibration) { calPasteXY_ = std::move(calibration); }
    RefPlaneManager* GetRefPlaneManager() const { return refPlanes_.get(); }
    void SetRefPlaneManager(DevicePtr<RefPlaneManager> manager) { refPlanes_ = std::move(manager); }

    // The engine-wide configuration (the holder of InspUnitConfigPointer.h).
    ConfigSectionPtr GetConfigPointer() const;
    void SetConfigPointer(ConfigSectionPtr config);

    bool InspectAllRunning() const { return inspectAllRunning_.load(); }
    void SetInspectAllRunning(bool on) { inspectAllRunning_.store(on); }
    bool InspectAllDone() const { return inspectAllDone_.load(); }
    void SetInspectAllDone(bool on) { inspectAllDone_.store(on); }

    int WindowsMajorVersion() const { return windowsMajorVersion_; }
    void SetWindowsMajorVersion(int version) { windowsMajorVersion_ = version; }

    // Null when the machine-I/O subsystem provides no busy states.
    MachineBusyState* GetBusyState(int rail) const;

private:
    std::int32_t displayWindow_ = 0;
    DevicePtr<CBaseDigitalIO> digitalIO_;
    DevicePtr<CBaseFS> frameStore_;
    DevicePtr<CBaseDisplay> display_;
    DevicePtr<CFileBackup> backup_;
    DevicePtr<CBaseMachineIO> machineIO_;
    DevicePtr<InspectionReportWriter> reportWriter_;
    DevicePtr<BoardLayoutWriter> boardLayoutWriter_;
    std::unique_ptr<CBaseBarcode> barcode_;
    DevicePtr<CBasePLC> plc_;
    std::unique_ptr<CControl> control_;
    std::shared_ptr<CMessageListBox> messageListBox_;
    DevicePtr<CCalPaste> calPaste_;
    DevicePtr<CCalPasteArea> calPasteArea_;
    DevicePtr<CCalPasteXY> calPasteXY_;
    DevicePtr<RefPlaneManager> refPlanes_;
    std::atomic<bool> inspectAllRunning_{false};
    std::atomic<bool> inspectAllDone_{false};
    int windowsMajorVersion_ = 4;
    DevicePtr<MachineBusyState> rail1Busy_;
    DevicePtr<MachineBusyState> rail2Busy_;
};

// The engine's global information object; null while no frame exists.
extern std::atomic<CGlobalInfo*> theGlobalInfo;
inline CGlobalInfo* TheGlobalInfo()
{
    return theGlobalInfo.load();
}
// The global information object's frame store; null while no frame exists or
// no frame store was made.
inline CBaseFS* TheFrameStore()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info ? info->GetFrameStore() : nullptr;
}
// The global information object's height calibration; null while no frame
// exists or no calibration object was made.
inline CCalPaste* TheCalPaste()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info ? info->GetCalPaste() : nullptr;
}
