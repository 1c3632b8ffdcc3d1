#pragma once
// A fresh temporary directory for the life of the test helper, for tests
// of code that works on real files; the current directory stays as it is.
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
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
  }
  ~TestDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  // The full name of a file of the directory.
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Writes a file in the directory.
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << content;
  }
  // Reads a file of the directory ("" when missing).
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};
