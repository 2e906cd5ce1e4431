#pragma once
// The customer's MES reached through its interface program: the program is
// run with a request letter ('V' validate a barcode, 'P' board passed, 'F'
// board failed) and the barcode as two arguments, never through a shell,
// and answers with the first character it prints. Operator questions go
// through the message pipe; with the interface log on, each event is
// appended to "log\interface.log". Used by the board inspection only, one
// board at a time.

#include <array>
#include <chrono>
#include <functional>
#include <string>

struct MesServices
{
    // The interface program: a path or a name looked up in PATH.
    std::string program = "plimbstdintrnt";
    // The longest a request waits for the program; a program still running
    // then counts as one that printed nothing.
    std::chrono::milliseconds timeout{10000};
    // The "autoplimb" numbers: link on, ask on an invalid barcode, interface
    // log on.
    std::function<std::array<int, 3>()> settings;
    // Asks an OK/Cancel question with a GUI icon; 0 is OK.
    std::function<int(const std::string& text, int icon)> ask;
};

MesServices EngineMesServices();

class CMesInterface
{
public:
    static constexpr int kIconInvalidBarcode = 112;
    static constexpr int kIconGoodBoard = 113;
    static constexpr int kIconBadBoard = 114;

    explicit CMesInterface(MesServices services = EngineMesServices());

    // The answer to one request: 0 the program ended abnormally, 1 done,
    // anything else unrecognised.
    int run_mes_interface(char letter, const std::string& barcode);
    // 1 when the barcode is valid.
    int checkbarcode(const std::string& barcode);
    int PassBoard(const std::string& barcode);
    int FailBoard(const std::string& barcode);
    // 1 when the board may be inspected.
    int check_mes_barcode(const std::string& barcode);
    void report_board_to_mes(const std::string& barcode, bool failed, bool confirmed);

private:
    bool InterfaceLogOn();
    // "<date time> <message> <barcode>" in the interface log, when on.
    void AppendEvent(const std::string& message, const std::string& barcode);
    void AppendLine(const std::string& line);
    // The pass or fail report with its interface-log message.
    int ReportOutcome(char letter, const char* logFormat, const std::string& barcode,
                      const char* const messages[3]);

    MesServices services_;
};

// The engine's link and its older entry points.
CMesInterface& theMesInterface();
int check_mes_barcode(const std::string& barcode);
void report_board_to_mes(const std::string& barcode, bool failed, bool confirmed);
