// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QTemporaryDir>

class TestFolder {
public:
    std::string Path(const std::string &name = {}) const
    {
        const std::string root = dir_.path().toStdString();
        return name.empty() ? root : root + "/" + name;
    }

    void Write(const std::string &name, const std::string &contents) const
    {
        // The stream is a temporary, so the file is closed when the statement ends. Binary mode
        // keeps CRLF bytes unchanged.
        std::ofstream(Path(name), std::ios::binary) << contents;
    }

    std::string Read(const std::string &name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        // A missing file gives an empty string, because the failed stream yields no characters.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The names in the folder, sorted (to find stray temporary files).
    std::string Listing() const
    {
        std::string names;
        std::vector<std::string> sorted;
        for (const auto &entry : std::filesystem::directory_iterator(Path()))
            sorted.push_back(entry.path().filename().string());
        // Sorting removes any dependence on directory order. Each name is followed by one space,
        // so an empty folder gives "".
        std::sort(sorted.begin(), sorted.end());
        for (const auto &name : sorted)
            names += name + " ";
        return names;
    }

private:
    QTemporaryDir dir_;
};
