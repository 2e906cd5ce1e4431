// LightingController_IO: construction, start, logs, the serial port and
// release.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/lighting/device/OperationTrace.h"
#include "platform/kernel/NamedObjects.h"

using namespace kyv::lighting;

namespace
{

constexpr std::uint64_t kLogSizeLimit = 100000;
constexpr int kQueueSize = 1024;

} // namespace

LightingController_IO::LightingController_IO() = default;

LightingController_IO::~LightingController_IO()
{
    // The port goes first because it was built with the kill event, and the logs go last. Unlike
    // Release, this writes no closing lines.
    m_pSerialPort.reset();
    m_hKillEvent.reset();
    m_pLog.reset();
    m_pCalibrationLog.reset();
}

void LightingController_IO::Log(const std::string& text, bool isError)
{
    // Without an open log the text is dropped, so callers need not test for one.
    if (m_pLog)
        m_pLog->Write(text, isError);
}

bool LightingController_IO::IsQM72ii() const
{
    // Only these two spellings match; a mixed form such as "Qm72ii" counts as another machine.
    return theMachineType == "QM72ii" || theMachineType == "qm72ii";
}

// Opens the controller log, then the calibration log, then checks the XML library. A false result
// does not mean that nothing is logged: when a later step fails, the logs opened before it stay
// open and in use.
bool LightingController_IO::InitialiseLogging(const std::string& logFileName)
{
    OperationTrace trace("InitialiseLogging", kLightCalibration);
    // Neither log is opened without a name, so the calibration log is missing as well, although
    // its own path is fixed.
    if (logFileName.empty())
    {
        trace.Exit("no log file");
        return false;
    }
    m_pLog = std::make_unique<CFileLog>();
    if (!m_pLog->Open(logFileName, kLogSizeLimit, false))
    {
        // Log and CalibrationLog test only for null, so a log that failed to open must not be left
        // in the pointer.
        m_pLog.reset();
        return false;
    }
    m_pCalibrationLog = std::make_unique<CFileLog>();
    if (!m_pCalibrationLog->Open(MakeRootedPath("Log\\AutoCalibrationResults.log"), kLogSizeLimit,
                                 true))
    {
        m_pCalibrationLog.reset();
        trace.Exit("InitialiseLogging - calibration log file");
        return false;
    }
    Log("Halfway through InitialiseLogging");
    if (!m_xmlLibrary.IsReady())
    {
        trace.Exit("the XML parser library cannot be initialised");
        return false;
    }
    Log("Just leaving InitialiseLogging");
    return true;
}

bool LightingController_IO::Initialise(const std::string& killEventName, int port, int baudRate,
                                       int parity, int byteSize, int stopBits, int /*logSwitch*/,
                                       std::string& error)
{
    error.clear();
    LogMessage("Initialise", kLightCalibration, LOG_LEVEL_GENERAL, LOG_ENTERING,
               "EvKillRequestName = %s, Port = %d, Parity = %d, ByteSize = %d, StopBits = %d",
               killEventName.c_str(), port, parity, byteSize, stopBits);
    // Opened before the port, because OpenSerialPort hands the event to the new CSerialIO.
    m_hKillEvent = kyv::kernel::OpenEvent(killEventName);
    Log("Beginning of Initialise");
    m_sKillEventName = killEventName;
    // Kept before the first attempt to open: EnsurePort and BouncePort open the port again from
    // these members.
    m_iPort = port;
    m_iBaudRate = baudRate;
    m_iParity = parity;
    m_iByteSize = byteSize;
    m_iStopBits = stopBits;
    if (!OpenSerialPort(port, baudRate, parity, byteSize, stopBits, error))
    {
        // Release also closes both logs, so Log does nothing from here until InitialiseLogging is
        // called again. The reason for the failure still reaches the caller through error.
        Release();
        LogMessage("Initialise", kLightCalibration, LOG_LEVEL_GENERAL, LOG_EXITING, "%s",
                   error.c_str());
        return false;
    }
    Log("Serial Port Opened OK; Waiting for input...");
    Log("INITIALISING CONTROLLER OF TYPE: " + GetLightingControllerType());
    // Set only once the port is open. The calibration loops take this count, limited to the size
    // of their ring table.
    m_iNumberOfRings = 3;
    LogMessage("Initialise", kLightCalibration, LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return true;
}

// Builds a new port object and opens it. On failure the object stays in m_pSerialPort, because
// LastError is read from it for the message, so each caller has to drop it: Initialise through
// Release, EnsurePort and BouncePort by a reset.
bool LightingController_IO::OpenSerialPort(int port, int baudRate, int parity, int byteSize,
                                           int stopBits, std::string& error)
{
    m_pSerialPort = std::make_unique<CSerialIO>(port, m_hKillEvent);
    if (m_pLog)
    {
        // The settings on lines of their own, as the controller log shows them.
        m_pLog->SetEscapeControls(false);
        Log("Initialising Serial Port - COM " + std::to_string(port) + "\r\nBaudRate : " +
            std::to_string(baudRate) + "\r\nParity : " + std::to_string(parity) +
            "\r\nByte Size : " + std::to_string(byteSize) +
            "\r\nStop Bits : " + std::to_string(stopBits));
        m_pLog->SetEscapeControls(true);
    }
    if (m_pSerialPort->Initialise(baudRate, parity, byteSize, stopBits, kQueueSize))
        return true;
    Log("Could not initialise Serial Port, Exiting", true);
    // For port 3 and error 5 the text begins "Could NOT open COM3, Error = 5".
    error = "Could NOT open COM" + std::to_string(port) +
            ", Error = " + std::to_string(m_pSerialPort->LastError()) +
            " , Please check that another program is not using it.";
    return false;
}

// Takes no lock itself: Release and ReceivePacket, which gets here through BouncePort, hold
// m_lineLock round the call. Without a port it does nothing and still returns true.
bool LightingController_IO::CloseSerialPort()
{
    if (m_pSerialPort)
        m_pSerialPort->Close();
    m_pSerialPort.reset();
    return true;
}

bool LightingController_IO::Release()
{
    OperationTrace trace("Release", kLightCalibration);
    // Each log gets its closing line before it is dropped, and a second call finds null pointers
    // and skips them.
    for (std::unique_ptr<CFileLog>* log : {&m_pLog, &m_pCalibrationLog})
    {
        if (*log)
        {
            (*log)->Write("LightingController Subsystem is exiting", false);
            log->reset();
        }
    }
    // Waits for a send or query in progress, so the port is not taken away in the middle of an
    // exchange. A null port is not a final state: a later send opens it again through EnsurePort.
    std::lock_guard lock(m_lineLock);
    CloseSerialPort();
    return true;
}

int LightingController_IO::GetNumberOfRings()
{
    return m_iNumberOfRings;
}

std::string LightingController_IO::GetLQC410FileRevision()
{
    return m_sLQC410FileRevision;
}
