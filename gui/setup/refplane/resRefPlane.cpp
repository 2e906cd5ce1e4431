/*
 * Judges a vendor name first by its form, then against the vendors the engine lists.
 * ValidateVendorName joins the two checks and asks the user, so a malformed name never costs an
 * engine call there.
 */
#include "gui/setup/refplane/resRefPlane.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/client/SetupClient.h"

namespace gui::resRefPlane
{

namespace
{
constexpr int kTopmost = 0x1000;

// Tested on the character as typed: some letters outside A-Z (the dotless
// i, the long s) become one of them in upper case.
bool IsAllowedCharacter(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') ||
           (code >= u'0' && code <= u'9');
}

} // namespace

bool VendorExists(const QString& name)
{
    // Both sides go to upper case, so a typed "abc1" finds a trained "ABC1".
    const QString wanted = name.toUpper();
    for (const QString& vendor : SetupClient().BareBoardVendorList())
        if (vendor.toUpper() == wanted)
            return true;
    return false;
}

bool IsValidVendorName(const QString& name)
{
    // Fifteen characters still pass, sixteen do not.
    if (name.isEmpty() || name.size() > kMaxVendorName)
        return false;
    for (const QChar c : name)
        if (!IsAllowedCharacter(c))
            return false;
    return true;
}

bool ValidateVendorName(const QString& name, bool topmost)
{
    if (!IsValidVendorName(name))
    {
        // The user's answer is not looked at: OK and Cancel both end in false.
        ShowMessage(TextOrEmpty(1919), box::kOkCancel | (topmost ? kTopmost : 0),
                    TextOrEmpty(1920));
        return false;
    }
    // Any answer but Yes counts as a refusal.
    if (VendorExists(name))
        return ShowMessage(TextOrEmpty(1770), box::kYesNo, TextOrEmpty(1869)) == box::kYes;
    return true;
}

} // namespace gui::resRefPlane
