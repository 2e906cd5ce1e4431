/*
 * Answers barcode enquiries without a serial port, either from a text file used once per enquiry
 * or with a fixed placeholder. The file reader opens its file anew on each GetGoodBarcode call,
 * checks the first word, stores the barcode in the caller's string and removes the file. Results
 * go to the log of the base class, if one is open.
 */
#include "engine/frame/barcode/SubstituteBarcodes.h"

#include "engine/frame/log/Log.h"
#include "platform/paths/Paths.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <utility>

namespace
{

constexpr const char* kNoBarcode = "BarCode";
constexpr const char* kPrefix = "BC,";

// The first word of the stream (up to white space), at most limit + 1
// characters so that a longer word shows as too long.
std::string FirstWord(std::istream& in, std::size_t limit)
{
    std::string word;
    char c = 0;
    // A file that is empty or holds only white space ends the stream here, and the word stays
    // empty.
    while (in.get(c) && std::isspace(static_cast<unsigned char>(c)))
    {
    }
    while (in && !std::isspace(static_cast<unsigned char>(c)) && word.size() <= limit)
    {
        word += c;
        if (!in.get(c))
            break;
    }
    return word;
}

} // namespace

CFileBarcode::CFileBarcode(std::string fileName)
    : CBaseBarcode(BarcodeReaderSettings{}), fileName_(std::move(fileName))
{
}

CFileBarcode::~CFileBarcode() = default;

bool CFileBarcode::Initialise(int /*port*/, int /*baudRate*/, int /*parity*/, int /*byteSize*/,
                              int /*stopBits*/, const std::string& /*initString*/,
                              std::string& /*error*/)
{
    LogMessage("CFileBarcode::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    if (CFileLog* log = Log())
    {
        // This takes effect only if OpenLog was called before Initialise. It comes before the
        // first line because that text starts with a line break.
        log->SetEscapeControls(false);
        LogLine("\r\nInitialising File Based Barcodes - " + fileName_, false);
    }
    LogMessage("CFileBarcode::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return true;
}

bool CFileBarcode::GetGoodBarcode(int /*line*/, int /*position*/, std::string& barcode)
{
    const std::filesystem::path path = kyv::paths::ToNative(fileName_);
    bool good = false;
    barcode = kNoBarcode;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        LogLine("Could not open File - " + fileName_, true);
    }
    else
    {
        const std::string word = FirstWord(file, kMaximumWord);
        // "BC,12345 x" gives the word "BC,12345" and the barcode "12345"; "BC," alone has three
        // characters and is refused.
        const bool valid =
            word.size() > 3 && word.size() <= kMaximumWord && word.compare(0, 3, kPrefix) == 0;
        if (valid)
        {
            barcode = word.substr(3);
            good = true;
        }
        else
        {
            LogLine("String - " + word.substr(0, kMaximumWord) + " -  is invalid" +
                        ", Correct Format is BC,<barcode>",
                    true);
        }
        // The file is closed first because Windows may refuse to delete an open one. An invalid
        // file is removed too, so the next enquiry does not read it again.
        file.close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    if (good)
        LogLine("Good Barcode Enquire\t" + barcode, false);
    else
        LogLine("Failed Barcode Enquire\t" + barcode + "\r\n", true);
    // A failed enquiry shows only in the barcode text, which is still kNoBarcode.
    return true;
}

CDummyBarcode::CDummyBarcode() : CBaseBarcode(BarcodeReaderSettings{}) {}

CDummyBarcode::~CDummyBarcode() = default;

bool CDummyBarcode::GetGoodBarcode(int /*line*/, int /*position*/, std::string& barcode)
{
    barcode = kNoBarcode;
    return true;
}
