#include "call/open_call.h"

#include <gtest/gtest.h>

#include "call/fake_call.h"

namespace {

// The banner of a connected caller, as the sysop's screen shows it.
struct Banner {
  FakeCall call;
  Call& st = call.st;
  CallSettings& settings = call.settings;
  Banner(bool multiNode, const std::string& bannerText) {
    call.ConnectCaller();
    settings.MultiNode = multiNode;
    settings.Config.BannerText = bannerText;
    st.io.console.SetTextArea(1, 23);
    ShowBanner(st);
  }
  std::vector<std::string> Rows(int count) {
    std::vector<std::string> rows;
    for (int r = 1; r <= count; ++r) rows.push_back(call.ScreenRow(r));
    return rows;
  }
};

TEST(ShowBanner, Layout) {
  const std::string title = "Tarvolin Door Game, 1.6 by the Tarvolin project";
  const std::string hyphens(title.size(), '-');
  Banner b(false, "Have fun!");
  EXPECT_EQ(b.Rows(11),
            (std::vector<std::string>{title, "Tarvolin for Linux, an open peg solitaire door", hyphens, "",
                                      "Single Node Operation", "", "", hyphens, "`Have fun!'", hyphens, ""}));
  EXPECT_EQ(b.st.StartupStep, 0);
  const std::string& sent = b.call.Sent();
  EXPECT_NE(sent.find("\x1b[1;37m\x1b[40m\x1b[1;1HTarvolin Door Game, \x1b[1;31m1.6\x1b[1;37m by \x1b[1;33mthe "
                      "Tarvolin project\x1b[1;1H\r\n\x1b[0;37m"),
            std::string::npos);
  EXPECT_NE(sent.find("\x1b[1;37m`\x1b[0;37mHave fun!\x1b[1;37m'\r\n"), std::string::npos);

  Banner quiet(true, "");
  EXPECT_EQ(quiet.Rows(10), (std::vector<std::string>{title, "Tarvolin for Linux, an open peg solitaire door", hyphens,
                                                      "", "Multi-Node Operation", "", "", hyphens, hyphens, ""}));
}

}  // namespace
