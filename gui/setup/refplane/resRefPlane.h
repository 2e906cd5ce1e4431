#pragma once
// The vendor-name checks the reference-plane page's new-vendor dialog and
// the bare-board training wizard share. A vendor's name becomes part of the
// engine's file name for it ("<board>.<vendor>.ref"), so a typed name is
// checked before any engine call: letters and digits only, at most
// kMaxVendorName characters. Names compare without regard to case, so a
// name that differs from a trained vendor's only in case is that vendor.

#include <QString>

namespace gui::resRefPlane
{

inline constexpr int kMaxVendorName = 15;

// True when a trained vendor of the loaded board program has this name,
// compared in upper case.
bool VendorExists(const QString& name);

// Letters A-Z (either case) and digits only, not empty, at most
// kMaxVendorName characters.
bool IsValidVendorName(const QString& name);

// The typed name may be used: an invalid one is refused with string 1919
// (OK and Cancel; kept on top of all windows when topmost), a trained
// vendor's name needs the user's Yes to string 1770.
bool ValidateVendorName(const QString& name, bool topmost);

} // namespace gui::resRefPlane
