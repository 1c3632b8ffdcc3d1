#include "call/fake_call.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "call/door_main.h"

FakeCall::FakeCall() {
  char pattern[] = "/tmp/tarvolin-test-XXXXXX";
  dir = mkdtemp(pattern);
  if (chdir(dir.c_str()) != 0) std::abort();
}

FakeCall::~FakeCall() {
  std::error_code ec;
  if (chdir("/") != 0) return;
  std::filesystem::remove_all(dir, ec);
}

void FakeCall::ConnectCaller() {
  line.isOpen = true;
  st.screens.caller = CallerLine::Open;
  settings.LocalMode = false;
}

void FakeCall::Remote(const std::string& bytes, double idle) {
  idler.script.push_back({ScriptEvent::Kind::Remote, bytes, idle});
}

void FakeCall::Local(const std::string& key, double idle) {
  idler.script.push_back({ScriptEvent::Kind::Local, key, idle});
}

void FakeCall::HangUp(double idle) {
  idler.script.push_back({ScriptEvent::Kind::HangUp, "", idle});
}

void FakeCall::WriteFile(const std::string& name, const std::string& content) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out << content;
}

std::string FakeCall::ReadFile(const std::string& name) const {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string& FakeCall::Sent() {
  Flush(st.screens);
  return line.sent;
}

void FakeCall::ClearSent() {
  Flush(st.screens);
  line.ClearSent();
}

std::string FakeCall::ScreenRow(int row) const {
  std::string text = console.Grid().RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int FakeCall::Run(const std::string& commandLine) {
  settings.CommandLine = commandLine;
  return RunDoor(st, settings);
}
