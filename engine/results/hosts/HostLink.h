#pragma once
// The customer host asked over TCP whether each board may be inspected
// ("BREQ", answered "BACK") and told when a board is complete ("BCMP").
// Settings come from "data\Morvath.txt" under the installation root; every
// line of "log\Morvath.log" is an error line. Any failure leaves the link
// disconnected for the rest of the run, and a disconnected link lets every
// board be inspected and sends nothing. Used by the board inspection only,
// one board at a time.

#include "engine/frame/log/FileLog.h"
#include "engine/frame/net/SocketLink.h"

#include <functional>
#include <string>

// What the link needs of the rest of the engine; the defaults are the
// engine's own (tests put theirs in).
struct HostLinkServices
{
    // Posts a SystemError value to the GUI.
    std::function<void(int)> postSystemError;
    std::function<std::string()> currentBarcode;
    // The loaded placement file; empty while none.
    std::function<std::string()> placementFile;
    // Loads a board program by name (rebuilding its view when needed).
    std::function<void(const std::string&)> loadProgram;
};

HostLinkServices EngineHostLinkServices();

class CHostLink
{
public:
    // SystemError values the link posts.
    static constexpr int kMorvathHost = 4;
    static constexpr int kInvalidBarcode = 5;
    static constexpr int kRemoveBoard = 6;
    static constexpr int kMorvathFile = 7;

    explicit CHostLink(HostLinkServices services = EngineHostLinkServices());

    // Reads the settings file and connects; a missing or unreadable file
    // posts kMorvathFile and leaves the link disconnected.
    void LoadSettings();
    void Connect();
    std::string BuildMessage(const std::string& barcode, char kind, int number) const;
    // The verdict of an answer split into `fields`; sets the panel code and
    // the program name for the verdicts "0" to "2". The caller has checked
    // the field count.
    std::string HandleBarcodeAnswer(const std::vector<std::string>& fields, std::string& program);
    // 1 when the board is to be inspected.
    int ValidateBarcode();
    int Exchange(const std::string& barcode, int number);
    int LoadHostProgram(const std::string& program);

    bool Connected() const { return connected_; }
    int TimeoutMs() const { return timeoutMs_; }
    const std::string& PanelCode() const { return panelCode_; }
    void Disconnect();

private:
    // One answer: read until ETX LF, the time-out or 4096 bytes; false when
    // nothing arrived.
    bool ReadAnswer(std::string& answer);
    void Log(const std::string& line);
    // Posts `error`, logs `line` and disconnects.
    void Fail(int error, const std::string& line);

    int timeoutMs_ = 0;
    bool connected_ = false;
    std::string panelCode_;
    std::string host_;
    std::string service_;
    CFileLog log_;
    CSocketLink socket_;
    HostLinkServices services_;
};

// The engine's one link.
extern CHostLink theHostLink;

// Reads the settings and connects (the older start-up, when the board
// validation flag is on).
int init_host_link();
// 1 when the board is to be inspected: the host's answer while connected,
// else 1.
int ValidateBoard();
// The board-complete exchange while connected.
void Circuit_map(const std::string& barcode, int number);
