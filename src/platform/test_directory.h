#pragma once
// A fresh temporary directory that is the current directory while the test
// helper lives, for tests of code that works on files by name.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct TestDirectory {
  std::string dir;
  TestDirectory() {
    char pattern[] = "/tmp/tarvolin-test-XXXXXX";
    dir = mkdtemp(pattern);
    if (chdir(dir.c_str()) != 0) std::abort();
  }
  ~TestDirectory() {
    std::error_code ec;
    if (chdir("/") != 0) return;
    std::filesystem::remove_all(dir, ec);
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  // Writes a file in the directory.
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << content;
  }
  // Reads a file of the directory ("" when missing).
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};
