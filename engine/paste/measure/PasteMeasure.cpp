/*
 * Splits the shared paste error table into lists of bits, texts and colours, built in the same
 * table order, so entry i of each list describes the same error; it also looks up a single
 * measure's own error texts.
 */
#include "engine/paste/measure/PasteMeasure.h"

#include "engine/paste/measure/PasteErrors.h"

std::vector<int> PasteMeasure::GetErrorBits(int kind)
{
    std::vector<int> bits;
    if (kind == kPasteMeasureKind)
        for (const PasteErrorEntry& e : PasteErrorTable())
            bits.push_back(e.bit);
    return bits;
}

std::vector<std::string> PasteMeasure::GetErrorTexts(int kind)
{
    std::vector<std::string> texts;
    if (kind == kPasteMeasureKind)
        for (const PasteErrorEntry& e : PasteErrorTable())
            texts.emplace_back(e.displayText);
    return texts;
}

std::vector<unsigned> PasteMeasure::GetErrorColours(int kind)
{
    std::vector<unsigned> colours;
    if (kind == kPasteMeasureKind)
        for (const PasteErrorEntry& e : PasteErrorTable())
            colours.push_back(e.colour);
    return colours;
}

std::string PasteMeasure::ErrorText(int bit) const
{
    // find leaves the map unchanged for an unknown bit, where operator[] would add an empty entry.
    const auto it = errorTexts_.find(bit);
    return it == errorTexts_.end() ? std::string() : it->second;
}
