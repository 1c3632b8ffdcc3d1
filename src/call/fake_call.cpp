#include "call/fake_call.h"

#include "call/door_main.h"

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

void FakeCall::HangUp(double idle) { idler.script.push_back({ScriptEvent::Kind::HangUp, "", idle}); }

void FakeCall::WriteFile(const std::string& name, const std::string& content) {
  auto file = files.Open(name, OpenMode::ReadWriteCreate, Access::Plain);
  file->Replace(content);
  file->Close();
}

std::string FakeCall::ReadFile(const std::string& name) const {
  if (!files.Exists(name)) return "";
  std::vector<std::uint8_t> bytes = files.Open(name, OpenMode::Read, Access::Plain)->ReadAll();
  return std::string(bytes.begin(), bytes.end());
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
