// A private directory under /tmp for the files one test writes, removed with
// the files written through it when the object goes. A test that cannot make
// it fails in ok() rather than writing beside other runs' files.
#ifndef RAVELIN_TESTS_CSCRATCHDIRECTORY_H
#define RAVELIN_TESTS_CSCRATCHDIRECTORY_H

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

class CScratchDirectory
{
public:
    // `prefix` names the directory, for whoever finds one left behind.
    explicit CScratchDirectory(const std::string& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(&pattern[0]) != nullptr)
            m_path = pattern;
    }
    ~CScratchDirectory()
    {
        for (const std::string& file : m_files)
            ::unlink(file.c_str());
        if (ok())
            ::rmdir(m_path.c_str());
    }
    CScratchDirectory(const CScratchDirectory&) = delete;
    CScratchDirectory& operator=(const CScratchDirectory&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

    // Writes `contents` to the file `name` in the directory; returns its path.
    std::string write(const std::string& name, const std::string& contents)
    {
        const std::string file = m_path + "/" + name;
        std::ofstream(file, std::ios::binary) << contents;
        m_files.push_back(file);
        return file;
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

#endif
