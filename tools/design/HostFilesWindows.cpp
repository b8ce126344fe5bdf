// HostFiles.h on a Windows host (MinGW-w64). Names are UTF-8 and go to the
// wide-character calls as UTF-16; every file is opened with the share modes
// it needs, so that what this run holds open is what keeps another run (or a
// sweep) away from it, and a file is removed through the handle that was
// checked, never by name.
#ifdef _WIN32

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601 // Windows 7: SetFileInformationByHandle, GetFinalPathNameByHandleW
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include "HostFiles.h"

#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cstring>

namespace gfxidgen::host
{

namespace
{

std::wstring widen(const std::string& text, ErrorCode& error)
{
    if (text.empty())
    {
        return std::wstring();
    }
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
    {
        error = static_cast<ErrorCode>(::GetLastError());
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                          wide.data(), size);
    return wide;
}

std::string narrow(const std::wstring& wide)
{
    if (wide.empty())
    {
        return std::string();
    }
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
    return text;
}

ErrorCode lastError()
{
    return static_cast<ErrorCode>(::GetLastError());
}

// Opens `path` with `access` and `share`; INVALID_HANDLE_VALUE with `error`.
HANDLE openPath(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                ErrorCode& error)
{
    ErrorCode conversion = 0;
    const std::wstring wide = widen(path, conversion);
    if (conversion != 0)
    {
        error = conversion;
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        error = lastError();
    }
    return handle;
}

const DWORD s_shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What an open handle is; `id` for a file on a disk, a value of the name
// otherwise (a device has no file index), so that two devices differ.
void describeHandle(HANDLE handle, const std::string& path, FileStatus& status)
{
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info = {};
    if (type == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info))
    {
        status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                          ? EFileKind::eDirectory
                          : EFileKind::eRegular;
        status.id.device = info.dwVolumeSerialNumber;
        status.id.inode =
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        status.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        return;
    }
    status.kind = type == FILE_TYPE_CHAR   ? EFileKind::eCharDevice
                  : type == FILE_TYPE_PIPE ? EFileKind::eFifo
                                           : EFileKind::eOther;
    status.id.device = ~std::uint64_t(0);
    status.id.inode = std::hash<std::string>()(path);
}

bool writeAll(HANDLE handle, const std::string& contents, ErrorCode& error)
{
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0)
    {
        const DWORD chunk = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(handle, data, chunk, &wrote, nullptr))
        {
            error = lastError();
            return false;
        }
        data += wrote;
        left -= wrote;
    }
    return true;
}

bool deleteByHandle(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                        sizeof(disposition)) != 0;
}

// The temporary being written, for the Ctrl+C handler, which runs on a
// thread of its own: the lock keeps it from marking the file for deletion
// while the main thread puts it in place.
SRWLOCK s_temporaryLock = SRWLOCK_INIT;
HANDLE s_temporary = INVALID_HANDLE_VALUE;

BOOL WINAPI removeTemporaryOnCtrl(DWORD)
{
    ::AcquireSRWLockExclusive(&s_temporaryLock);
    if (s_temporary != INVALID_HANDLE_VALUE)
    {
        // Gone when the process ends, which the default handler does next.
        deleteByHandle(s_temporary);
    }
    ::ReleaseSRWLockExclusive(&s_temporaryLock);
    return FALSE;
}

} // namespace

std::string errorText(ErrorCode error)
{
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length != 0 && buffer != nullptr ? std::string(buffer, length)
                                                        : "error " + std::to_string(error);
    if (buffer != nullptr)
    {
        ::LocalFree(buffer);
    }
    // One line, without the system's closing full stop.
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    {
        text.pop_back();
    }
    return text;
}

bool isNotFound(ErrorCode error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

ErrorCode lastReadError()
{
    // The C runtime keeps the system's error of a failed read here.
    return static_cast<ErrorCode>(_doserrno);
}

std::vector<std::string> commandLine(int argc, char** argv)
{
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr)
    {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> line;
    for (int i = 0; i < count; ++i)
    {
        line.push_back(narrow(words[i]));
    }
    ::LocalFree(words);
    return line;
}

bool statPath(const std::string& path, FileStatus& status, ErrorCode& error)
{
    // A named pipe is never opened to be looked at: that would take one of
    // its server's instances.
    if (path.rfind("\\\\.\\pipe\\", 0) == 0 || path.rfind("//./pipe/", 0) == 0)
    {
        status.kind = EFileKind::eFifo;
        status.id.device = ~std::uint64_t(0);
        status.id.inode = std::hash<std::string>()(path);
        return true;
    }
    // No access asked: this only looks (it follows a link, as stat does).
    const HANDLE handle = openPath(path, FILE_READ_ATTRIBUTES, s_shareAll, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, error);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    describeHandle(handle, path, status);
    status.mode = 0;
    ::CloseHandle(handle);
    return true;
}

bool isLink(const std::string& path)
{
    ErrorCode ignored = 0;
    const std::wstring wide = widen(path, ignored);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool resolveLinks(const std::string& path, std::string& resolved, ErrorCode& error)
{
    const HANDLE handle = openPath(path, FILE_READ_ATTRIBUTES, s_shareAll, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, error);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    std::wstring wide(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;)
    {
        length = ::GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length < wide.size())
        {
            break;
        }
        wide.resize(length + 1);
    }
    const ErrorCode finalError = lastError();
    ::CloseHandle(handle);
    if (length == 0)
    {
        error = finalError;
        return false;
    }
    wide.resize(length);
    // "\\?\C:\dir\file" -> "C:\dir\file"; "\\?\UNC\server\share" -> "\\server\share"
    if (wide.rfind(L"\\\\?\\UNC\\", 0) == 0)
    {
        wide = L"\\" + wide.substr(7);
    }
    else if (wide.rfind(L"\\\\?\\", 0) == 0)
    {
        wide = wide.substr(4);
    }
    resolved = narrow(wide);
    return true;
}

unsigned newFileMode()
{
    return 0;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(path[0])) != 0;
    if (slash == std::string::npos)
    {
        return drive ? path.substr(0, 2) : ".";
    }
    if (slash == 0 || (drive && slash == 2))
    {
        return path.substr(0, slash + 1);
    }
    return path.substr(0, slash);
}

std::FILE* openForReading(const std::string& path, bool regularOnly, EFileKind& refused,
                          ErrorCode& error)
{
    if (regularOnly)
    {
        FileStatus status;
        if (statPath(path, status, error) && status.kind != EFileKind::eRegular &&
            status.kind != EFileKind::eDirectory)
        {
            refused = status.kind;
            error = 0;
            return nullptr;
        }
    }
    // Shared for everything, as a reader should be: an editor may save the
    // file, or a build delete it, while it is read.
    const HANDLE handle =
        openPath(path, GENERIC_READ, s_shareAll, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, error);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return nullptr;
    }
    const int fd =
        ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0)
    {
        error = ERROR_TOO_MANY_OPEN_FILES;
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "rb");
    if (file == nullptr)
    {
        error = ERROR_NOT_ENOUGH_MEMORY;
        ::_close(fd);
    }
    return file;
}

EInPlaceResult writeInPlace(const std::string& path, const std::string& contents, ErrorCode& error)
{
    // OPEN_EXISTING: this writes into what is there, or fails.
    const HANDLE handle =
        openPath(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0, error);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return EInPlaceResult::eOpenFailed;
    }
    const DWORD type = ::GetFileType(handle);
    if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE)
    {
        ::CloseHandle(handle);
        return EInPlaceResult::eChanged;
    }
    const bool wrote = writeAll(handle, contents, error);
    ::CloseHandle(handle);
    return wrote ? EInPlaceResult::eWritten : EInPlaceResult::eWriteFailed;
}

bool CReplacement::create(const std::string& directory, unsigned, ErrorCode& error)
{
    m_directory = directory;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string name = temporaryName(directory);
        // Shared for deletion only: a sweep, which opens a candidate for
        // itself alone, cannot open it, and the rename (which opens it for
        // deletion) can.
        ::AcquireSRWLockExclusive(&s_temporaryLock);
        const HANDLE handle = openPath(name, GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, error);
        if (handle != INVALID_HANDLE_VALUE)
        {
            s_temporary = handle;
        }
        ::ReleaseSRWLockExclusive(&s_temporaryLock);
        if (handle != INVALID_HANDLE_VALUE)
        {
            m_handle = reinterpret_cast<std::intptr_t>(handle);
            m_path = name;
            return true;
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        {
            return false;
        }
    }
    return false;
}

bool CReplacement::write(const std::string& contents, ErrorCode& error)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(m_handle);
    if (!writeAll(handle, contents, error))
    {
        return false;
    }
    if (!::FlushFileBuffers(handle))
    {
        error = lastError();
        return false;
    }
    return true;
}

CReplacement::EReplaceResult CReplacement::replace(const std::string& target, ErrorCode& error)
{
    ErrorCode conversion = 0;
    const std::wstring from = widen(m_path, conversion);
    const std::wstring to = widen(target, conversion);
    if (conversion != 0)
    {
        error = conversion;
        return EReplaceResult::eFailed;
    }
    ::AcquireSRWLockExclusive(&s_temporaryLock);
    const bool moved = ::MoveFileExW(from.c_str(), to.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    const ErrorCode moveError = lastError();
    if (moved)
    {
        s_temporary = INVALID_HANDLE_VALUE;
    }
    ::ReleaseSRWLockExclusive(&s_temporaryLock);
    if (moved)
    {
        // The handle now holds the table under its name: closed, not deleted.
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
        m_handle = -1;
        return EReplaceResult::eReplaced;
    }
    error = moveError;
    if (moveError == ERROR_SHARING_VIOLATION || moveError == ERROR_ACCESS_DENIED)
    {
        // Open in another process that does not share deletion: Windows keeps
        // such a file from being replaced. (A read-only target is refused
        // with ERROR_ACCESS_DENIED too, but opens for deletion.)
        ErrorCode probeError = 0;
        const HANDLE probe = openPath(target, DELETE, s_shareAll, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, probeError);
        if (probe != INVALID_HANDLE_VALUE)
        {
            ::CloseHandle(probe);
        }
        else if (probeError == ERROR_SHARING_VIOLATION)
        {
            error = probeError;
            return EReplaceResult::eBusy;
        }
    }
    return EReplaceResult::eFailed;
}

void CReplacement::discard()
{
    if (m_handle == -1)
    {
        return;
    }
    const DWORD saved = ::GetLastError();
    const HANDLE handle = reinterpret_cast<HANDLE>(m_handle);
    ::AcquireSRWLockExclusive(&s_temporaryLock);
    deleteByHandle(handle);
    s_temporary = INVALID_HANDLE_VALUE;
    ::ReleaseSRWLockExclusive(&s_temporaryLock);
    ::CloseHandle(handle);
    m_handle = -1;
    ::SetLastError(saved);
}

bool syncDirectory(const std::string&, ErrorCode&)
{
    // MOVEFILE_WRITE_THROUGH returned only once the rename was on the disk.
    return true;
}

void removeStaleTemporaries(const std::string& directory, const std::vector<FileId>& keep,
                            const std::function<void(const std::string&)>& onRemoved,
                            const std::function<void(const std::string&, const std::string&)>&)
{
    ErrorCode error = 0;
    const std::wstring pattern = widen(directory + "/.gfxidgen-*", error);
    if (error != 0)
    {
        return;
    }
    WIN32_FIND_DATAW found = {};
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
    {
        return;
    }
    do
    {
        const std::string name = narrow(found.cFileName);
        if (!isTemporaryName(name) ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
                0)
        {
            continue;
        }
        const std::string path = directory + "/" + name;
        // For this process alone: a run still writing holds its temporary
        // open, which makes this fail. A link is opened as itself.
        const HANDLE handle = openPath(path, DELETE | FILE_READ_ATTRIBUTES, 0, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, error);
        if (handle == INVALID_HANDLE_VALUE)
        {
            continue;
        }
        FileStatus status;
        describeHandle(handle, path, status);
        BY_HANDLE_FILE_INFORMATION info = {};
        bool stale = status.kind == EFileKind::eRegular &&
                     ::GetFileInformationByHandle(handle, &info) && info.nNumberOfLinks == 1 &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        for (const FileId& kept : keep)
        {
            stale = stale && !(kept == status.id);
        }
        // Removed through the handle that was checked: whatever has the name
        // meanwhile is not touched.
        if (stale && deleteByHandle(handle))
        {
            onRemoved(path);
        }
        ::CloseHandle(handle);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

void installSignalHandlers()
{
    ::SetConsoleCtrlHandler(removeTemporaryOnCtrl, TRUE);
    // Messages and help as bytes, as on Linux: "\n", never "\r\n".
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace gfxidgen::host

#endif
