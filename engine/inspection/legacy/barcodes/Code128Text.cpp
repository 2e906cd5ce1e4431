// Code 128 symbol values to text by the three code sets.

#include "engine/inspection/legacy/barcodes/Code128.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include <cstdio>

namespace
{

constexpr int kCodeSetC = 99;
constexpr int kCodeSetB = 100;
constexpr int kCodeSetA = 101;

// Applies one symbol in the current set; switches change the set.
void Code128Apply(char& set, int symbol, std::string& text)
{
    // A value's meaning depends on the set: 33 is 'A' in sets A and B but the digits 33 in set C,
    // and 99 switches A or B to set C but is the text 99 within C. Values that fit no branch add
    // nothing and leave the set as it is.
    switch (set)
    {
    case 'A':
        if (symbol >= 0 && symbol <= 63)
            text += static_cast<char>(symbol + 32);
        else if (symbol >= 64 && symbol <= 95)
            text += static_cast<char>(symbol - 64);
        else if (symbol == kCodeSetC)
            set = 'C';
        else if (symbol == kCodeSetB)
            set = 'B';
        return;
    case 'B':
        if (symbol >= 0 && symbol <= 95)
            text += static_cast<char>(symbol + 32);
        else if (symbol == kCodeSetC)
            set = 'C';
        else if (symbol == kCodeSetA)
            set = 'A';
        return;
    case 'C':
        if (symbol >= 0 && symbol <= 99)
        {
            char pair[3];
            // Two digits keep the leading zero, so 5 becomes "05"; the range test above keeps the
            // result within the three bytes.
            std::snprintf(pair, sizeof pair, "%02d", symbol);
            text += pair;
        }
        else if (symbol == kCodeSetB)
            set = 'B';
        else if (symbol == kCodeSetA)
            set = 'A';
        return;
    default:
        SCAN_LOG("code128_to_ascii", "code128_to_ascii: Panic! Charset = %c", set);
    }
}

} // namespace

int code128_to_ascii(const int* symbols, std::string& text, int n)
{
    text.clear();
    if (symbols == nullptr || n <= 0)
        return 0;
    char set = '\0';
    switch (symbols[0])
    {
    case kCode128StartA:
        set = 'A';
        break;
    case kCode128StartB:
        set = 'B';
        break;
    case kCode128StartC:
        set = 'C';
        break;
    default:
        return 0;
    }
    // The start symbol only chose the set. Symbols 105, 12, 100, 33 give "12", a switch to set B
    // and "A", so "12A". The caller leaves the check symbol out of n, since it would be decoded
    // like data.
    for (int i = 1; i < n; ++i)
        Code128Apply(set, symbols[i], text);
    return static_cast<int>(text.size());
}
