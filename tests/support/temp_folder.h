// A real temporary folder, removed with everything in it at the end.  Names
// and paths are UTF-8.
#ifndef WYX_TESTS_TEMP_FOLDER_H
#define WYX_TESTS_TEMP_FOLDER_H

#include <windows.h>

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

    // Creates a file (with its directories) below the folder; returns its path.
    std::string File(const std::string& name, const std::string& contents = "x",
                     DWORD attributes = FILE_ATTRIBUTE_NORMAL) const;
    std::string Folder(const std::string& name) const;

    // Creates one file at a full path.
    static void MakeFile(const std::string& path, const std::string& contents = "x",
                         DWORD attributes = FILE_ATTRIBUTE_NORMAL);

private:
    std::string path_;
};

DWORD Attributes(const std::string& path);
bool Exists(const std::string& path);
// A file's bytes; "<missing>" when it cannot be opened.
std::string FileContents(const std::string& path);

#endif
