// A private directory under /tmp (on Windows, the user's temporary
// directory) for the files one test writes, removed with the files written
// through it when the object goes. A test that cannot make it fails in ok()
// rather than writing beside other runs' files. Paths are UTF-8 on every
// system, as the tools take them.
#ifndef RAVELIN_TESTS_CSCRATCHDIRECTORY_H
#define RAVELIN_TESTS_CSCRATCHDIRECTORY_H

#if defined(_WIN32)
#include <filesystem>
#include <random>
#include <system_error>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

#include <fstream>
#include <string>
#include <vector>

class CScratchDirectory
{
public:
    // `prefix` names the directory, for whoever finds one left behind.
    explicit CScratchDirectory(const std::string& prefix)
    {
#if defined(_WIN32)
        // No mkdtemp: a random name, made only if nothing has it yet.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::random_device random;
        for (int attempt = 0; !error && attempt < 100; ++attempt)
        {
            const std::filesystem::path candidate =
                base /
                std::filesystem::u8path(prefix + "-" + std::to_string(random() % 1000000000u));
            if (std::filesystem::create_directory(candidate, error))
            {
                m_path = candidate.generic_u8string(); // "/", as on POSIX
                break;
            }
        }
#else
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(&pattern[0]) != nullptr)
            m_path = pattern;
#endif
    }
    ~CScratchDirectory()
    {
#if defined(_WIN32)
        std::error_code ignored;
        for (const std::string& file : m_files)
            std::filesystem::remove(std::filesystem::u8path(file), ignored);
        if (ok())
            std::filesystem::remove(std::filesystem::u8path(m_path), ignored);
#else
        for (const std::string& file : m_files)
            ::unlink(file.c_str());
        if (ok())
            ::rmdir(m_path.c_str());
#endif
    }
    CScratchDirectory(const CScratchDirectory&) = delete;
    CScratchDirectory& operator=(const CScratchDirectory&) = delete;

    bool ok() const
    {
        return !m_path.empty();
    }
    const std::string& path() const
    {
        return m_path;
    }

    // Writes `contents` to the file `name` in the directory; returns its path.
    std::string write(const std::string& name, const std::string& contents)
    {
        const std::string file = m_path + "/" + name;
#if defined(_WIN32)
        std::ofstream(std::filesystem::u8path(file), std::ios::binary) << contents;
#else
        std::ofstream(file, std::ios::binary) << contents;
#endif
        m_files.push_back(file);
        return file;
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

#endif
