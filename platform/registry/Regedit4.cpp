/*
 * Converts between the REGEDIT4 text and key trees. ParseRegedit4 turns text into a flat list of
 * entries without touching a tree, and ApplyRegedit4 then plays that list, in order, onto the tree
 * of one hive. In the other direction FormatHive and AppendKeyTree walk a tree and write each
 * value through FormatValueLine. ParseData and FormatValueLine mirror each other, so a change to
 * one data form has to be made in both.
 */
#include "platform/registry/Regedit4.h"

#include "platform/text/Text.h"

#include <cstdio>

namespace kyv::registry
{

namespace
{

constexpr std::string_view kHeader = "REGEDIT4";

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Escapes just the two characters that ReadQuoted unescapes; other bytes go through as they are.
std::string Quote(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // Room for the longest piece, a comma and two digits, plus the terminating NUL.
    char hex[4];
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

// A line end would cut the value line in two when it is read back, so such data has to take the
// hex form.
bool QuotedFormCarries(const RegistryValue& value)
{
    for (std::uint8_t byte : value.data)
        if (byte == '\0' || byte == '\n' || byte == '\r')
            return false;
    return true;
}

// Reads a quoted text starting at text[pos] == '"'; pos moves past the
// closing quote. False when it is not closed.
bool ReadQuoted(std::string_view text, std::size_t& pos, std::string& out)
{
    out.clear();
    for (++pos; pos < text.size(); ++pos)
    {
        const char c = text[pos];
        if (c == '"')
        {
            ++pos;
            return true;
        }
        // The character after a backslash is taken literally, so \" adds a quote instead of ending
        // the text. A backslash that is the very last character has nothing to escape and is kept,
        // but the text then counts as unclosed.
        if (c == '\\' && pos + 1 < text.size())
            ++pos;
        out += text[pos];
    }
    return false;
}

// Reads one or two hex digits per item, with blanks allowed around them. Empty text is a valid
// list of no bytes, while an empty item in the middle, as in 01,,02, is an error.
bool ParseHexList(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::size_t pos = 0;
    while (pos < text.size())
    {
        const auto comma = std::min(text.find(',', pos), text.size());
        const std::string_view item = Trim(text.substr(pos, comma - pos));
        if (item.empty() && comma == text.size() && pos > 0 && !bytes.empty())
            break; // a trailing comma
        if (item.size() < 1 || item.size() > 2)
            return false;
        int value = 0;
        for (char c : item)
        {
            const int digit = kyv::text::HexDigitValue(c);
            if (digit < 0)
                return false;
            // For "ff" this goes 0, 15, 255; two digits at most keep the value within a byte.
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
        pos = comma + 1;
    }
    return true;
}

// Parses the data after "=". Returns an error text or empty.
std::string ParseData(std::string_view data, Regedit4Entry& entry)
{
    data = Trim(data);
    // An unquoted dash deletes the value; the string "-" arrives with its quotes and is handled
    // below.
    if (data == "-")
    {
        entry.kind = Regedit4Entry::Kind::DeleteValue;
        return {};
    }
    entry.kind = Regedit4Entry::Kind::Value;
    if (!data.empty() && data.front() == '"')
    {
        std::size_t pos = 0;
        std::string text;
        // Anything but blanks after the closing quote makes the line invalid.
        if (!ReadQuoted(data, pos, text) || !Trim(data.substr(pos)).empty())
            return "bad string data";
        entry.value.type = ValueType::String;
        entry.value.data.assign(text.begin(), text.end());
        return {};
    }
    if (data.size() > 6 && SameName(data.substr(0, 6), "dword:"))
    {
        const std::string_view digits = Trim(data.substr(6));
        // Eight hex digits are exactly 32 bits, so the sum below cannot overflow. Fewer are
        // accepted: "dword:400" gives 1024.
        if (digits.empty() || digits.size() > 8)
            return "bad dword data";
        std::uint32_t number = 0;
        for (char c : digits)
        {
            const int digit = kyv::text::HexDigitValue(c);
            if (digit < 0)
                return "bad dword data";
            number = number * 16 + static_cast<std::uint32_t>(digit);
        }
        // This replaces the whole value, so the name read earlier is passed in again to keep it.
        entry.value = RegistryValue::FromDWord(entry.value.name, number);
        return {};
    }
    if (data.size() >= 4 && SameName(data.substr(0, 3), "hex"))
    {
        std::size_t colon = data.find(':');
        if (colon == std::string_view::npos)
            return "bad hex data";
        // A plain "hex:" means binary; a number in parentheses replaces this type.
        std::uint32_t type = static_cast<std::uint32_t>(ValueType::Binary);
        const std::string_view kind = data.substr(3, colon - 3);
        if (!kind.empty())
        {
            // At least three characters are needed, so "()" without a number is refused.
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')')
                return "bad hex type";
            type = 0;
            for (char c : kind.substr(1, kind.size() - 2))
            {
                const int digit = kyv::text::HexDigitValue(c);
                if (digit < 0)
                    return "bad hex type";
                // The type number is hexadecimal: "hex(10):" goes 1, then 1 * 16 + 0 = 16.
                // FormatValueLine writes it with %x to match.
                type = type * 16 + static_cast<std::uint32_t>(digit);
            }
        }
        if (!ParseHexList(data.substr(colon + 1), entry.value.data))
            return "bad hex data";
        // The type has to be set before IsStringType is asked below. Trailing NULs then go, so
        // bytes 41,00 are stored as 41, and FormatValueLine adds one NUL back.
        entry.value.type = static_cast<ValueType>(type);
        // String types carry their NUL in hex form; the store keeps text only.
        if (entry.value.IsStringType())
            while (!entry.value.data.empty() && entry.value.data.back() == 0)
                entry.value.data.pop_back();
        return {};
    }
    return "unknown value data";
}

// Splits "HKEY_X\path" into its hive and the path below it.
bool SplitFullPath(std::string_view full, Hive& hive, std::string& path)
{
    // Without a backslash the whole text is the hive name and the path stays empty, which stands
    // for the hive's own key.
    const auto slash = full.find('\\');
    const auto name = full.substr(0, slash);
    const auto found = HiveFromName(name);
    if (!found)
        return false;
    hive = *found;
    path = slash == std::string_view::npos ? std::string() : std::string(full.substr(slash + 1));
    return true;
}

} // namespace

// Reads line by line, remembering the current key for the values that follow it. The first problem
// ends the parse.
Regedit4Parse ParseRegedit4(std::string_view text)
{
    Regedit4Parse result;
    // Editors may put a UTF-8 byte order mark in front, which would otherwise make the header
    // comparison fail.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    bool headerSeen = false;
    bool inKey = false;
    Hive hive = Hive::LocalMachine;
    std::string keyPath;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    // Drops the entries gathered so far, so a caller never gets half a text to apply. For a
    // wrapped line the number is that of the last physical line read.
    const auto fail = [&](const std::string& why)
    {
        result.entries.clear();
        result.error = "line " + std::to_string(lineNumber) + ": " + why;
        return result;
    };

    while (pos < text.size())
    {
        // One logical line: a line ending in a backslash continues (hex lists).
        std::string line;
        for (;;)
        {
            const auto end = std::min(text.find('\n', pos), text.size());
            std::string_view physical = text.substr(pos, end - pos);
            pos = end + 1;
            ++lineNumber;
            if (!physical.empty() && physical.back() == '\r')
                physical.remove_suffix(1);
            const std::string_view trimmed = Trim(physical);
            // Hex lists are wrapped after a comma (or right after "hex:").
            if (trimmed.ends_with(",\\") || trimmed.ends_with(":\\"))
            {
                // Only the backslash is dropped; the comma or colon stays. "hex:01,\" followed by
                // an indented "02" becomes "hex:01,02".
                line += trimmed.substr(0, trimmed.size() - 1);
                // The text ended in the middle of a wrapped line; what was joined so far is parsed
                // as it stands.
                if (pos >= text.size())
                    break;
                continue;
            }
            line += line.empty() ? physical : trimmed;
            break;
        }

        const std::string_view current = Trim(line);
        if (current.empty() || current.front() == ';')
            continue;
        // Empty lines and ; comments may come before the header, but nothing else may.
        if (!headerSeen)
        {
            if (current != kHeader)
                return fail("the file does not start with REGEDIT4");
            headerSeen = true;
            continue;
        }
        if (current.front() == '[')
        {
            if (current.back() != ']')
                return fail("unclosed key name");
            std::string_view full = current.substr(1, current.size() - 2);
            Regedit4Entry entry;
            entry.kind = Regedit4Entry::Kind::Key;
            if (!full.empty() && full.front() == '-')
            {
                entry.kind = Regedit4Entry::Kind::DeleteKey;
                full.remove_prefix(1);
            }
            if (!SplitFullPath(full, entry.hive, entry.keyPath))
                return fail("unknown root key in [" + std::string(full) + "]");
            // Checked here because ApplyRegedit4 creates keys without checking them. The depth
            // limit also bounds the recursion of AppendKeyTree.
            if (!IsStorableKeyPath(entry.keyPath))
                return fail("key name with a control character or deeper than " +
                            std::to_string(kMaxKeyDepth) + " levels");
            hive = entry.hive;
            keyPath = entry.keyPath;
            // After a [-key] section no key is open, so a value line below it is an error instead
            // of bringing the deleted key back.
            inKey = entry.kind == Regedit4Entry::Kind::Key;
            result.entries.push_back(std::move(entry));
            continue;
        }
        if (!inKey)
            return fail("value outside a key");

        Regedit4Entry entry;
        entry.hive = hive;
        entry.keyPath = keyPath;
        std::size_t at = 0;
        // The name stays empty for @, which is how the default value is stored and how
        // FormatValueLine recognises it.
        if (current.front() == '@')
            at = 1;
        else if (current.front() == '"')
        {
            // Starts at the opening quote and leaves `at` just past the closing one, so an equals
            // sign inside the name is not mistaken for the separator.
            if (!ReadQuoted(current, at, entry.value.name))
                return fail("unclosed value name");
            if (!IsStorableName(entry.value.name))
                return fail("value name with a control character");
        }
        else
            return fail("unexpected text");
        const std::string_view rest = Trim(current.substr(at));
        if (rest.empty() || rest.front() != '=')
            return fail("missing \"=\"");
        if (const std::string why = ParseData(rest.substr(1), entry); !why.empty())
            return fail(why);
        result.entries.push_back(std::move(entry));
    }
    // Reached with text that is empty or holds only blank lines and comments.
    if (!headerSeen)
        return fail("the file does not start with REGEDIT4");
    return result;
}

void ApplyRegedit4(const std::vector<Regedit4Entry>& entries, Hive hive, KeyNode& root)
{
    // Order matters: a [-key] section followed by the same [key] empties the key and builds it
    // anew, while the reverse order removes it.
    for (const Regedit4Entry& entry : entries)
    {
        if (entry.hive != hive)
            continue;
        switch (entry.kind)
        {
        case Regedit4Entry::Kind::Key:
            root.Create(entry.keyPath);
            break;
        case Regedit4Entry::Kind::DeleteKey:
        {
            const auto parts = SplitKeyPath(entry.keyPath);
            // The hive's own key has no parent to be removed from, so this entry does nothing.
            if (parts.empty())
                break;
            const std::string_view path = entry.keyPath;
            const auto lastSlash = path.find_last_of('\\', path.find_last_not_of('\\'));
            KeyNode* parent =
                lastSlash == std::string_view::npos ? &root : root.Find(path.substr(0, lastSlash));
            if (parent)
                parent->RemoveSubkey(parts.back());
            break;
        }
        case Regedit4Entry::Kind::Value:
            root.Create(entry.keyPath).SetValue(entry.value);
            break;
        case Regedit4Entry::Kind::DeleteValue:
            // Uses Find and not Create, so deleting a value does not itself bring a missing key
            // into being.
            if (KeyNode* key = root.Find(entry.keyPath))
                key->RemoveValue(entry.value.name);
            break;
        }
    }
}

std::string FormatValueLine(const RegistryValue& value)
{
    std::string line = value.name.empty() ? std::string("@") : Quote(value.name);
    line += '=';
    char buffer[32];
    // Picks the most readable form that loses nothing. A string with a line end, or a DWord whose
    // data is not four bytes long, falls through to the typed hex form at the end.
    if (value.type == ValueType::String && QuotedFormCarries(value))
    {
        line += Quote(
            std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
    }
    else if (value.type == ValueType::DWord && value.data.size() == 4)
    {
        // The data is little-endian, so the loop starts at the highest byte: 00 04 00 00 becomes
        // 0x400 and is written as dword:00000400.
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | value.data[static_cast<std::size_t>(i)];
        std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
        line += buffer;
    }
    else if (value.type == ValueType::Binary)
    {
        line += "hex:" + HexBytes(value.data);
    }
    else
    {
        std::vector<std::uint8_t> bytes = value.data;
        // The store keeps strings without their NUL; it is added to a copy, and ParseData strips
        // it again on reading.
        if (value.IsStringType())
            bytes.push_back(0);
        std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
        line += buffer + HexBytes(bytes);
    }
    return line;
}

// The section of the key itself is written even when it has no values, so empty keys survive a
// round trip.
void AppendKeyTree(std::string& text, const KeyNode& key, const std::string& fullPath)
{
    text += "\n[" + fullPath + "]\n";
    for (const RegistryValue& value : key.Values())
        text += FormatValueLine(value) + "\n";
    for (const auto& subkey : key.Subkeys())
        AppendKeyTree(text, *subkey, fullPath + "\\" + subkey->Name());
}

std::string FormatHive(Hive hive, const KeyNode& root)
{
    std::string text(kHeader);
    text += "\n";
    // Values of the hive's own key have a section of their own.
    if (!root.Values().empty())
    {
        text += "\n[" + std::string(HiveName(hive)) + "]\n";
        for (const RegistryValue& value : root.Values())
            text += FormatValueLine(value) + "\n";
    }
    // Starts at the subkeys and not at the root, since AppendKeyTree would write a section for the
    // root even without values.
    for (const auto& subkey : root.Subkeys())
        AppendKeyTree(text, *subkey, std::string(HiveName(hive)) + "\\" + subkey->Name());
    return text;
}

} // namespace kyv::registry
