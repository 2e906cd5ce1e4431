/*
 * Bounds a label's text to the fixed character limit while keeping the failure suffix whole.
 */
#include "engine/inspection/legacy/barcodes/BarcodeText.h"

#include "engine/inspection/legacy/barcodes/BarcodeState.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include <cstring>

void finish_barcode_text(std::string& text, const char* suffix, const char* function)
{
    const std::size_t suffixChars = std::strlen(suffix);
    // "_misread" has 8 characters and leaves room for 44 of the 52. The subtraction is unsigned,
    // so suffix must not be longer than 52.
    const std::size_t room = static_cast<std::size_t>(kBarcodeTextChars) - suffixChars;
    if (text.size() > room)
    {
        SCAN_LOG(function, "label text cut from %d to %d characters", static_cast<int>(text.size()),
                 static_cast<int>(room));
        text.resize(room);
    }
    text += suffix;
}
