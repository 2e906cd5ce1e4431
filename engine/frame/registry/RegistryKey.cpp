/*
 * Wraps the registry store in an object that remembers a root hive and one open key, in the style
 * of the Windows registry calls. Connect sets the root, Open or Create sets the key under it, and
 * value access and enumeration then pass through KeyFor, which checks the rights the key was
 * opened with. Results are booleans, with the code kept for GetErrorCode(); some calls also put a
 * sentence in the caller's string. Export and CreateExportFile write new files and leave the open
 * key alone.
 */
#include "engine/frame/registry/RegistryKey.h"

#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace reg = kyv::registry;

namespace
{

constexpr const char* kNullValueText = "Registry Error, Attempted to read Null Value";
// The registry's answer to a value read as a type it does not have.
constexpr long kUnsupportedType = 1630;

std::string LocalComputerName()
{
    // gethostname need not terminate a name it has to cut, so the last byte is kept out of its
    // room and stays zero.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// An empty side adds no backslash: a key at the hive's root has an empty path, so its child "A" is
// just "A", while "A" and "B" give "A\B".
std::string JoinKeyPath(const std::string& parent, const std::string& child)
{
    if (parent.empty())
        return child;
    if (child.empty())
        return parent;
    return parent + "\\" + child;
}

// Creates a new file (never replacing one); -1 when it exists or cannot be made.
int CreateNewFile(const char* file)
{
    const std::filesystem::path native = kyv::paths::ToNative(file);
    // O_EXCL makes the test for an existing file and the creation one step, so a file that appears
    // in between is not overwritten.
    return open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool WriteAll(int fd, const std::string& text)
{
    // A write may take only part of the text, so the loop goes on from there: 100 bytes with 60
    // taken leave 40 for the next turn. An interrupted call is repeated; another error, or a write
    // that takes nothing, ends the loop.
    std::size_t written = 0;
    while (written < text.size())
    {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            return false;
    }
    return true;
}

} // namespace

CRegistryKey::CRegistryKey(std::string* errorText) : m_errorText(errorText)
{
    Reset();
}

CRegistryKey::~CRegistryKey()
{
    if (m_root)
        Close();
    Reset();
}

// Keeps the root, which Close drops itself, and the caller's string. The error code returns to 0
// too, so it must be read before Close.
void CRegistryKey::Reset()
{
    m_className.clear();
    m_computerName.clear();
    m_keyName.clear();
    m_rootKeyName.clear();
    m_openKey.reset();
    m_errorCode = 0;
    m_keyInfo = {};
}

// Gives false so that a method can record the code and leave in one statement.
bool CRegistryKey::Fail(long code)
{
    m_errorCode = code;
    return false;
}

bool CRegistryKey::Succeed()
{
    m_errorCode = reg::kSuccess;
    return true;
}

// The string belongs to the caller and may be absent; it must live as long as calls that report
// into it are made.
void CRegistryKey::SetCallerText(const std::string& text)
{
    if (m_errorText)
        *m_errorText = text;
}

void CRegistryKey::ClearCallerText()
{
    if (m_errorText)
        m_errorText->clear();
}

bool CRegistryKey::NameGiven(const char* name)
{
    if (name)
        return true;
    SetCallerText(kNullValueText);
    return Fail(reg::kInvalidParameter);
}

// Every bit of `right` must be in the access recorded when the key was opened; otherwise the
// result is null with the code already set. The pointer leads into m_openKey, so it must not be
// used after the key is closed or replaced.
const CRegistryKey::OpenKey* CRegistryKey::KeyFor(std::uint32_t right)
{
    if (!m_openKey)
    {
        Fail(reg::kInvalidHandle);
        return nullptr;
    }
    if ((m_openKey->access & right) != right)
    {
        Fail(reg::kAccessDenied);
        return nullptr;
    }
    return &*m_openKey;
}

bool CRegistryKey::CopyOut(const reg::RegistryValue& value, std::uint32_t& type, void* data,
                           std::uint32_t& size)
{
    const std::uint32_t needed = static_cast<std::uint32_t>(value.ReportedSize());
    const std::uint32_t room = size;
    // Type and size are filled in before the checks, so a call without a buffer works as a size
    // query and a refused one still learns the room it needs.
    type = static_cast<std::uint32_t>(value.type);
    size = needed;
    if (!data)
        return Succeed();
    if (room < needed)
        return Fail(reg::kMoreData);
    std::memcpy(data, value.data.data(), value.data.size());
    // The store holds strings without their NUL, so it is put back here. The room test covers this
    // extra byte only because ReportedSize counts it for strings.
    if (value.IsStringType())
        static_cast<char*>(data)[value.data.size()] = '\0';
    return Succeed();
}

bool CRegistryKey::Close()
{
    m_openKey.reset();
    m_root.reset();
    Reset();
    return true;
}

// Only this computer can be reached: null, an empty name or the local name pass. On failure the
// earlier root stays. A key already open keeps its own hive, so connecting to another root does
// not move it.
bool CRegistryKey::Connect(reg::Hive root, const char* computer)
{
    const bool named = computer && *computer;
    const std::string local = LocalComputerName();
    long error = reg::kSuccess;
    if (named && !reg::SameName(computer, local))
        error = (root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER) ? reg::kInvalidHandle
                                                                         : reg::kBadNetPath;
    if (error != reg::kSuccess)
    {
        // An error arises only for a given name, so `computer` is not null here.
        SetCallerText(std::string("Registry Error Connecting to ") + computer);
        return Fail(error);
    }
    m_root = root;
    m_computerName = named ? computer : local;
    m_rootKeyName = std::string(reg::HiveName(root));
    ClearCallerText();
    return Succeed();
}

// The path starts at the connected root, not at the open key. The two unnamed parameters are
// ignored. Unlike Open, this leaves the caller's text and the key counts as they were.
bool CRegistryKey::Create(const char* path, const char* className, std::uint32_t,
                          std::uint32_t access, const void*, std::uint32_t* disposition)
{
    if (!path)
        return Fail(reg::kInvalidParameter);
    if (!m_root)
        return Fail(reg::kInvalidHandle);
    bool created = false;
    const reg::Result result = reg::CreateKey(*m_root, path, &created);
    if (result != reg::kSuccess)
        return Fail(result);
    m_openKey = OpenKey{*m_root, path, access};
    m_keyName = path;
    m_className = className ? className : "";
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return Succeed();
}

// A name without a backslash is a child of the open key. A longer path starts at the root: for
// "A\B\C" the parent "A\B" is opened and "C" deleted under it, and the object then stays on "A\B"
// in place of the key it had open before.
bool CRegistryKey::DeleteKey(const char* path)
{
    if (!path)
        return Fail(reg::kInvalidParameter);
    const std::string text = path;
    const auto slash = text.find_last_of('\\');
    if (slash == std::string::npos)
    {
        if (!m_openKey)
            return Fail(reg::kInvalidHandle);
        const reg::Result result =
            reg::DeleteKey(m_openKey->hive, JoinKeyPath(m_openKey->path, text));
        return result == reg::kSuccess ? Succeed() : Fail(result);
    }
    const std::string savedName = m_keyName;
    if (!Open(text.substr(0, slash).c_str(), KEY_ALL_ACCESS))
    {
        m_keyName = savedName;
        return false;
    }
    const reg::Result result =
        reg::DeleteKey(m_openKey->hive, JoinKeyPath(m_openKey->path, text.substr(slash + 1)));
    return result == reg::kSuccess ? Succeed() : Fail(result);
}

bool CRegistryKey::DeleteValue(const char* name)
{
    if (!name)
        return Fail(reg::kInvalidParameter);
    const OpenKey* key = KeyFor(KEY_SET_VALUE);
    if (!key)
        return false;
    const reg::Result result = reg::DeleteValue(key->hive, key->path, name);
    return result == reg::kSuccess ? Succeed() : Fail(result);
}

bool CRegistryKey::EnumerateKeys(std::uint32_t index, std::string& name, std::string& className)
{
    const OpenKey* key = KeyFor(KEY_ENUMERATE_SUB_KEYS);
    if (!key)
        return false;
    const reg::Result result = reg::EnumerateKey(key->hive, key->path, index, name);
    if (result != reg::kSuccess)
        return Fail(result);
    // The store call gives no class name, so the caller's string is emptied rather than left with
    // an old one.
    className.clear();
    return Succeed();
}

// `data` and `size` follow CopyOut's rules: null data asks for the size only. The name is already
// set when a small buffer makes the call fail.
bool CRegistryKey::EnumerateValues(std::uint32_t index, std::string& name, std::uint32_t& type,
                                   void* data, std::uint32_t& size)
{
    const OpenKey* key = KeyFor(KEY_QUERY_VALUE);
    if (!key)
        return false;
    reg::RegistryValue value;
    const reg::Result result = reg::EnumerateValue(key->hive, key->path, index, value);
    if (result != reg::kSuccess)
        return Fail(result);
    name = value.name;
    return CopyOut(value, type, data, size);
}

bool CRegistryKey::Flush()
{
    // Every change is already in the hive file when its call returns.
    if (!m_openKey)
        return Fail(reg::kInvalidHandle);
    // Nothing is left to write, so the call only confirms that the key still exists.
    const reg::Result result = reg::KeyExists(m_openKey->hive, m_openKey->path);
    return result == reg::kSuccess ? Succeed() : Fail(result);
}

void CRegistryKey::GetClassName(std::string& out) const
{
    out = m_className;
}

void CRegistryKey::GetComputerName(std::string& out) const
{
    out = m_computerName;
}

void CRegistryKey::GetKeyName(std::string& out) const
{
    out = m_keyName;
}

void CRegistryKey::GetRootKeyName(std::string& out) const
{
    out = m_rootKeyName;
}

long CRegistryKey::GetErrorCode() const
{
    return m_errorCode;
}

// A count taken by the last successful QueryInfo, which Open runs; values or keys added since then
// do not show until it runs again.
std::uint32_t CRegistryKey::GetNumberOfSubkeys() const
{
    return m_keyInfo.subkeyCount;
}

std::uint32_t CRegistryKey::GetNumberOfValues() const
{
    return m_keyInfo.valueCount;
}

bool CRegistryKey::ReadDWordValue(const char* name, std::uint32_t& value)
{
    if (!NameGiven(name))
        return false;
    std::uint32_t type = REG_DWORD;
    std::uint32_t number = 0;
    std::uint32_t size = sizeof number;
    if (!QueryValue(name, type, &number, size))
        return false;
    // CopyOut refuses only what is too large for the 4 bytes. A value reported as 2 bytes gets
    // through it and is stopped here, as is another type of fitting size. `value` is written only
    // after this test.
    if (type != REG_DWORD || size != sizeof number)
        return Fail(kUnsupportedType);
    value = number;
    return true;
}

bool CRegistryKey::ReadStringValue(const char* name, std::string& out)
{
    if (!NameGiven(name))
        return false;
    std::uint32_t type = REG_SZ;
    std::uint32_t size = 0;
    // The first query asks for type and size alone, the second fills a buffer of that size. If the
    // value grows in between, the second fails and `out` is emptied.
    bool ok = QueryValue(name, type, nullptr, size);
    if (ok && type != REG_SZ && type != REG_EXPAND_SZ)
        ok = Fail(kUnsupportedType);
    if (ok)
    {
        std::string text(size, '\0');
        ok = QueryValue(name, type, text.data(), size);
        if (ok)
        {
            // Drops the closing NUL that CopyOut added and whatever follows an earlier one.
            text.resize(std::strlen(text.c_str()));
            out = std::move(text);
        }
    }
    if (!ok)
        out.clear();
    return ok;
}

// Gives the same results and errors as ReadStringValue.
bool CRegistryKey::GetStringValue(const char* name, std::string& out)
{
    if (!NameGiven(name))
        return false;
    return ReadStringValue(name, out);
}

bool CRegistryKey::GetDWordValue(const char* name, std::uint32_t& value)
{
    if (!NameGiven(name))
        return false;
    return ReadDWordValue(name, value);
}

bool CRegistryKey::OpenPath(const std::string& path, std::uint32_t access)
{
    return Open(path.c_str(), access);
}

// A null path counts as empty, which stands for the hive's root. Paths start at the connected
// root, even when a key is open. On failure the key opened before stays open. `access` is only
// recorded here; KeyFor applies it when the key is used.
bool CRegistryKey::Open(const char* path, std::uint32_t access)
{
    const std::string text = path ? path : "";
    const reg::Result result = m_root ? reg::KeyExists(*m_root, text) : reg::kInvalidHandle;
    if (result != reg::kSuccess)
    {
        SetCallerText("Registry Error Key Open - " + text);
        return Fail(result);
    }
    m_openKey = OpenKey{*m_root, text, access};
    // Refreshes the counts. Its failure does not fail the open, since Succeed below replaces the
    // code.
    QueryInfo();
    m_keyName = text;
    ClearCallerText();
    return Succeed();
}

bool CRegistryKey::QueryInfo()
{
    if (!m_openKey)
        return Fail(reg::kInvalidHandle);
    const reg::Result result = reg::QueryKeyInfo(m_openKey->hive, m_openKey->path, m_keyInfo);
    if (result != reg::kSuccess)
        return Fail(result);
    return Succeed();
}

bool CRegistryKey::QueryValue(const char* name, std::uint32_t& type, void* data,
                              std::uint32_t& size)
{
    if (!NameGiven(name))
        return false;
    const OpenKey* key = KeyFor(KEY_QUERY_VALUE);
    reg::RegistryValue value;
    // Without a usable key, KeyFor's code is taken over as the result, so both kinds of failure
    // share the report below.
    const reg::Result result = key ? reg::GetValue(key->hive, key->path, name, value)
                                   : static_cast<reg::Result>(m_errorCode);
    if (result != reg::kSuccess || !CopyOut(value, type, data, size))
    {
        // A failure in CopyOut has stored its own code, which must not be replaced by the store's
        // success.
        if (result != reg::kSuccess)
            m_errorCode = result;
        SetCallerText("Registry Error Reading Value - " + m_keyName + "\\" + name);
        return false;
    }
    ClearCallerText();
    return true;
}

bool CRegistryKey::SetDWordValue(const char* name, std::uint32_t value)
{
    if (!name)
        return Fail(reg::kInvalidParameter);
    // The path " " tells SetValue to use the key already open.
    return SetValue(name, REG_DWORD, &value, sizeof value, " ");
}

bool CRegistryKey::SetStringValue(const char* name, const char* text, const char* path)
{
    if (!name || !text)
        return Fail(reg::kInvalidParameter);
    // The size includes the closing NUL: "abc" goes in as 4 bytes and SetValue stores 3.
    return SetValue(name, REG_SZ, text, static_cast<std::uint32_t>(std::strlen(text) + 1), path);
}

bool CRegistryKey::SetStringValue(const char* name, const char* text)
{
    return SetStringValue(name, text, " ");
}

// Exactly " " as path writes to the open key. Another path, or null for the hive's root, connects
// to the local machine and opens that key with KEY_WRITE; the object stays there afterwards, so
// later calls act on that key with those rights.
bool CRegistryKey::SetValue(const char* name, std::uint32_t type, const void* data,
                            std::uint32_t size, const char* path)
{
    if (!name || !data)
        return Fail(reg::kInvalidParameter);
    if (!path || std::strcmp(path, " ") != 0)
    {
        if (!Connect(HKEY_LOCAL_MACHINE, nullptr) || !Open(path ? path : "", KEY_WRITE))
            return false;
    }
    // Fetched after the possible reopening, which replaces the key this pointer leads to.
    const OpenKey* key = KeyFor(KEY_SET_VALUE);
    if (!key)
        return false;

    reg::RegistryValue value;
    value.name = name;
    value.type = static_cast<reg::ValueType>(type);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    value.data.assign(bytes, bytes + size);
    // String data arrives with its closing NUL; the store keeps the text.
    if (value.IsStringType())
    {
        // Cuts at the first NUL, not only a closing one: "ab", NUL, "cd" is stored as "ab".
        const auto end = std::find(value.data.begin(), value.data.end(), std::uint8_t{0});
        value.data.erase(end, value.data.end());
    }
    const reg::Result result = reg::SetValue(key->hive, key->path, value);
    return result == reg::kSuccess ? Succeed() : Fail(result);
}

bool CRegistryKey::Export(const char* path, const char* file)
{
    if (!path || !file)
        return Fail(reg::kInvalidParameter);
    if (!m_root)
        return Fail(reg::kInvalidHandle);
    // The file is made before the key is read, so an existing file ends the call early and is left
    // as it was.
    const int fd = CreateNewFile(file);
    if (fd < 0)
        return Fail(errno == EEXIST ? reg::kAlreadyExists : reg::kNotFound);

    std::string text;
    reg::Result result = reg::ExportKey(*m_root, path, text);
    // A failed export still leaves a file, holding only this header line; the error is returned
    // all the same.
    if (result != reg::kSuccess)
        text = "REGEDIT4\n";
    // The text is written whatever the export gave, but a write or close error is recorded only if
    // nothing failed before, so the first cause is the one reported.
    if (!WriteAll(fd, text) && result == reg::kSuccess)
        result = reg::kCannotWrite;
    if (close(fd) != 0 && result == reg::kSuccess)
        result = reg::kCannotWrite;
    return result == reg::kSuccess ? Succeed() : Fail(result);
}

// Leaves a new empty file. The return value is 0 in each case; GetErrorCode() tells whether it
// worked.
int CRegistryKey::CreateExportFile(const char* file)
{
    if (!file)
    {
        Fail(reg::kInvalidParameter);
        return 0;
    }
    const int fd = CreateNewFile(file);
    if (fd < 0)
        Fail(errno == EEXIST ? reg::kAlreadyExists : reg::kNotFound);
    else
    {
        close(fd);
        Succeed();
    }
    return 0;
}
