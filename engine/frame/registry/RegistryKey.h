#pragma once
// CRegistryKey: one connection to a registry root and one open key, over the
// registry store of platform/registry. Every operation keeps the Windows
// error number of its outcome (GetErrorCode); the operations whose failures
// callers report also write a text into the string given at construction.

#include "platform/registry/RegistryTypes.h"

#include <cstdint>
#include <optional>
#include <string>

// Root keys.
inline constexpr kyv::registry::Hive HKEY_CLASSES_ROOT = kyv::registry::Hive::ClassesRoot;
inline constexpr kyv::registry::Hive HKEY_CURRENT_USER = kyv::registry::Hive::CurrentUser;
inline constexpr kyv::registry::Hive HKEY_LOCAL_MACHINE = kyv::registry::Hive::LocalMachine;
inline constexpr kyv::registry::Hive HKEY_USERS = kyv::registry::Hive::Users;

// Access rights of an open key.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// Value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

// Key creation.
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

class CRegistryKey
{
public:
    // `errorText` (may be null) receives the texts of failures callers report.
    explicit CRegistryKey(std::string* errorText = nullptr);
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Releases the open key and the root connection; true.
    virtual bool Close();
    // Attaches to a root of the local computer. A computer name other than
    // this computer's fails: with HKEY_CLASSES_ROOT and HKEY_CURRENT_USER
    // error 6, with the other roots error 53 (no remote registry here).
    virtual bool Connect(kyv::registry::Hive root, const char* computer = nullptr);
    // Creates (or opens) `path` under the root as the open key; the
    // disposition says which (REG_CREATED_NEW_KEY / REG_OPENED_EXISTING_KEY).
    virtual bool Create(const char* path, const char* className = "",
                        std::uint32_t options = REG_OPTION_NON_VOLATILE,
                        std::uint32_t access = KEY_ALL_ACCESS, const void* security = nullptr,
                        std::uint32_t* disposition = nullptr);
    // A name without a backslash is a subkey of the open key; a path is split
    // at its last backslash and its parent opened under the root first.
    // Keys that still have subkeys are not deleted (error 5).
    virtual bool DeleteKey(const char* path);
    virtual bool DeleteValue(const char* name);
    // Error 259 past the last one.
    virtual bool EnumerateKeys(std::uint32_t index, std::string& name, std::string& className);
    // `size` in: room in `data` (which may be null to ask for the size);
    // out: the value's size. Error 234 when the room is too small.
    virtual bool EnumerateValues(std::uint32_t index, std::string& name, std::uint32_t& type,
                                 void* data, std::uint32_t& size);
    virtual bool Flush();
    virtual void GetClassName(std::string& out) const;
    virtual void GetComputerName(std::string& out) const;
    virtual bool ReadDWordValue(const char* name, std::uint32_t& value);
    virtual long GetErrorCode() const;
    virtual void GetKeyName(std::string& out) const;
    virtual std::uint32_t GetNumberOfSubkeys() const;
    virtual std::uint32_t GetNumberOfValues() const;
    virtual void GetRootKeyName(std::string& out) const;
    // Empties `out` on failure.
    virtual bool ReadStringValue(const char* name, std::string& out);
    virtual bool GetStringValue(const char* name, std::string& out);
    virtual bool GetDWordValue(const char* name, std::uint32_t& value);
    virtual bool OpenPath(const std::string& path, std::uint32_t access);
    virtual bool Open(const char* path, std::uint32_t access = KEY_READ);
    virtual bool QueryInfo();
    // As EnumerateValues, for the value `name` of the open key.
    virtual bool QueryValue(const char* name, std::uint32_t& type, void* data, std::uint32_t& size);
    virtual bool SetDWordValue(const char* name, std::uint32_t value);
    // `path` " " writes to the open key; any other path is opened under
    // HKEY_LOCAL_MACHINE with write access first.
    virtual bool SetStringValue(const char* name, const char* text, const char* path);
    virtual bool SetValue(const char* name, std::uint32_t type, const void* data,
                          std::uint32_t size, const char* path);
    virtual bool SetStringValue(const char* name, const char* text);
    // Writes `path` (under the root) and everything below it into the new
    // file `file` (a Windows-style path) in the REGEDIT4 format.
    virtual bool Export(const char* path, const char* file);
    // Creates `file` (it must not exist) and closes it; 0.
    virtual int CreateExportFile(const char* file);

    // Forgets the names, the open key, the error and the key information.
    void Reset();

private:
    struct OpenKey
    {
        kyv::registry::Hive hive;
        std::string path;
        std::uint32_t access;
    };

    bool Fail(long code);
    bool Succeed();
    void SetCallerText(const std::string& text);
    void ClearCallerText();
    // Checks the null name of the value reads (error 87 and its text).
    bool NameGiven(const char* name);
    // The open key when one is held and allows `right`; else the error set.
    const OpenKey* KeyFor(std::uint32_t right);
    // Copies a value into a caller's buffer, as the registry does.
    bool CopyOut(const kyv::registry::RegistryValue& value, std::uint32_t& type, void* data,
                 std::uint32_t& size);

    std::optional<OpenKey> m_openKey;
    std::optional<kyv::registry::Hive> m_root;
    long m_errorCode = 0;
    std::string m_className;
    std::string m_computerName;
    std::string m_keyName;
    std::string m_rootKeyName;
    kyv::registry::KeyInfo m_keyInfo;
    std::string* m_errorText;
};
