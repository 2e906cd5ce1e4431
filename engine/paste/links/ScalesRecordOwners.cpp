/*
 * Keeps one owner slot for each of 128 letter codes, through which record owners are installed and
 * found.
 */
#include "engine/paste/links/ScalesRecordOwners.h"

#include <array>

namespace
{

constexpr std::size_t kRecordLetters = 128;

std::array<LinkSlot<ScalesRecordOwner>, kRecordLetters>& OwnerSlots()
{
    static std::array<LinkSlot<ScalesRecordOwner>, kRecordLetters> slots;
    return slots;
}

std::size_t LetterIndex(char letter)
{
    return static_cast<unsigned char>(letter) % kRecordLetters;
}

} // namespace

ScalesRecordOwner* scales_record_owner(char letter)
{
    // Checked before the modulo in LetterIndex, which would otherwise map code 193 to 65 and
    // return the owner of 'A'.
    if (static_cast<unsigned char>(letter) >= kRecordLetters)
        return nullptr;
    return OwnerSlots()[LetterIndex(letter)].Find();
}

LinkInstallation<ScalesRecordOwner> install_scales_record_owner(char letter,
                                                                ScalesRecordOwner& owner)
{
    return OwnerSlots()[LetterIndex(letter)].Install(owner);
}
