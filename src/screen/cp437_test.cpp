#include "screen/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

TEST(Cp437, BoxAndBlockCharactersTheDoorDraws) {
  const struct {
    int byte;
    char32_t cp;
    const char* utf8;
  } samples[] = {
      {176, 0x2591, "\u2591"}, {177, 0x2592, "\u2592"}, {178, 0x2593, "\u2593"}, {179, 0x2502, "\u2502"},
      {182, 0x2562, "\u2562"}, {185, 0x2563, "\u2563"}, {186, 0x2551, "\u2551"}, {187, 0x2557, "\u2557"},
      {188, 0x255D, "\u255D"}, {196, 0x2500, "\u2500"}, {197, 0x253C, "\u253C"}, {199, 0x255F, "\u255F"},
      {200, 0x255A, "\u255A"}, {201, 0x2554, "\u2554"}, {204, 0x2560, "\u2560"}, {205, 0x2550, "\u2550"},
      {207, 0x2567, "\u2567"}, {209, 0x2564, "\u2564"}, {219, 0x2588, "\u2588"}, {220, 0x2584, "\u2584"},
      {223, 0x2580, "\u2580"}, {254, 0x25A0, "\u25A0"}, {130, 0x00E9, "\u00E9"}, {225, 0x00DF, "\u00DF"},
      {250, 0x00B7, "\u00B7"}, {255, 0x00A0, "\u00A0"}, {'A', 'A', "A"},         {127, 0x2302, "\u2302"},
      {1, 0x263A, "\u263A"},   {29, 0x2194, "\u2194"},  {0, ' ', " "},
  };
  for (const auto& s : samples) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(s.byte)), s.cp) << s.byte;
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(s.byte)), true), s.utf8) << s.byte;
    if (s.byte >= 32 && s.byte != 127) {
      EXPECT_EQ(UnicodeToCp437(s.cp), s.byte) << s.byte;
    }
  }
}

TEST(Cp437, ControlBytesPassThroughUnlessGlyphsAreAsked) {
  std::string text = "\x1b[1;33m\xc9\xcd\xbb\r\n\x07";
  EXPECT_EQ(Cp437ToUtf8(text), "\x1b[1;33m\u2554\u2550\u2557\r\n\x07");
  EXPECT_EQ(Cp437ToUtf8(text, true), "\u2190[1;33m\u2554\u2550\u2557\u266A\u25D9\u2022");
  EXPECT_EQ(Cp437ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp437, NoCodeForCharactersOutsideTheCodePage) {
  EXPECT_EQ(UnicodeToCp437(0x263A), -1) << "the smiley glyph is not a key";
  EXPECT_EQ(UnicodeToCp437(0x20AC), -1) << "euro";
  EXPECT_EQ(UnicodeToCp437(0x1F600), -1);
  EXPECT_EQ(UnicodeToCp437(0x0D), 0x0D);
}

TEST(Cp437, Utf8EncodingOfEveryLength) {
  EXPECT_EQ(EncodeUtf8(0x41), "A");
  EXPECT_EQ(EncodeUtf8(0xE9), "\xc3\xa9");
  EXPECT_EQ(EncodeUtf8(0x2550), "\xe2\x95\x90");
  EXPECT_EQ(EncodeUtf8(0x1F600), "\xf0\x9f\x98\x80");
  EXPECT_EQ(EncodeUtf8(0xD800), "\xef\xbf\xbd");
  EXPECT_EQ(EncodeUtf8(0x110000), "\xef\xbf\xbd");
}

// The C library's own CP437 converter agrees on every printable byte.
TEST(Cp437, AgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  // glibc brings the converter (gconv) on every Debian system.
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "no CP437 converter on this system";
  int compared = 0;
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << b;
    EXPECT_EQ(std::string(out, outp), Cp437ToUtf8(std::string(1, static_cast<char>(b)))) << "byte " << b;
    ++compared;
  }
  iconv_close(cd);
  EXPECT_EQ(compared, 223);
}

}  // namespace
