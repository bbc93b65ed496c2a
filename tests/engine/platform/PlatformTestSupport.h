#pragma once
// Helpers for the platform tests: a fresh temporary folder per test, whole-file
// reads and writes, and the error lines the log captured.
#include "TempFolder.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace wl::test {

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below `folder` (relative path -> content), to show what changed.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        files[name] = entry.is_directory() ? "<folder>" : ReadText(entry.path());
    }
    return files;
}

inline std::vector<std::string> ErrorLines() {
    std::vector<std::string> errors;
    for (const LogLine& line : Log::Captured())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    return errors;
}

// Captures the log quietly for the length of a test.
class QuietLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::StartCapture();
    }
    void TearDown() override { Log::StopCapture(); }
};

} // namespace wl::test
