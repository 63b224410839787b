/*
 * Checks the 11-byte record that holds one recorded key or mouse event. The tests fill records in
 * memory and read them back as raw bytes, as packed points, and as the values needed for input
 * records and window messages. Mouse events are covered in both directions, from stored code to
 * message and from message to stored code. Key and mouse data share the same bytes, so the type
 * field decides how a record is to be read.
 */
#include "model/InputData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "FakePlatform.h"
#include "model/InternalError.h"

namespace {

// Type 1 marks a mouse event. The code is stored unchecked, which lets tests build records with
// unknown codes; the point stays zero.
TInputData MouseEvent(uint16_t code) {
  TInputData data{};
  data.m_Type = 1;
  data.m_Message = code;
  return data;
}

// The profile file stores the record byte for byte, so the layout is a file format.
TEST(InputDataTest, FieldsSitAtTheirFileOffsetsAndThePointOverlaysTheKeyFields) {
  // Each byte gets its own position as its value, so the copy reads 1 to 11 only with
  // little-endian fields and no padding between them.
  TInputData data{};
  data.m_Time = 0x04030201;
  data.m_Message = 0x0605;
  data.m_Type = 0x07;
  data.m_ScanCode = 0x0908;
  data.m_VirtualKey = 0x0A;
  data.m_KeyboardFlags = 0x0B;

  std::array<uint8_t, 11> bytes{};
  std::memcpy(bytes.data(), &data, sizeof data);
  EXPECT_EQ(bytes, (std::array<uint8_t, 11>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  // The point starts at offset 7, over scan code, virtual key and flags. Its bytes 08 09 0A 0B
  // read as 0x0B0A0908, with x in the low word and y in the high word.
  const TMousePoint point = data.m_Point;
  EXPECT_EQ(point.lParam, 0x0B0A0908u);
  EXPECT_EQ(point.x, 0x0908);
  EXPECT_EQ(point.y, 0x0B0A);
}

TEST(InputDataTest, MousePointKeepsLow16BitsAndSignExtendsBack) {
  struct Case {
    TPoint in;
    uint32_t lParam;
    TPoint back;
  };
  // -10 is stored as 0xFFF6. 0x12345 loses its upper bits and comes back as 0x2345. 40000 is
  // 0x9C40, whose top bit is set, so it comes back negative as -25536.
  const Case cases[] = {
      {{30, -10}, 0xFFF6001E, {30, -10}},
      {{0x12345, -0x10001}, 0xFFFF2345, {0x2345, -1}},
      {{40000, 0}, 0x00009C40, {40000 - 65536, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.X << "," << c.in.Y);
    const TMousePoint point = c.in;
    EXPECT_EQ(point.lParam, c.lParam);
    const TPoint back = point;
    EXPECT_EQ(back.X, c.back.X);
    EXPECT_EQ(back.Y, c.back.Y);
  }
}

TEST(InputDataTest, MouseEventCodesConvertForInputRecordsAndMessages) {
  struct Row {
    uint16_t code;
    uint32_t event;
    int32_t data;
    uint32_t message;
    uint32_t param;
    int32_t button;
  };
  // Codes from 512 up equal their window message, while 1 to 8 split the wheel and X button
  // messages by direction or button. Wheel directions count as buttons 4 to 7. In the message
  // parameter the delta or X button number fills the high word: -120 gives 0xFF88. A press also
  // carries its button bit in the low word, and a release does not.
  const Row rows[] = {
      {512, 0x0001, 0, 0x200, 0, 0},
      {513, 0x0002, 0, 0x201, 0x0001, 1},
      {514, 0x0004, 0, 0x202, 0, 1},
      {516, 0x0008, 0, 0x204, 0x0002, 2},
      {517, 0x0010, 0, 0x205, 0, 2},
      {519, 0x0020, 0, 0x207, 0x0010, 3},
      {520, 0x0040, 0, 0x208, 0, 3},
      {1, 0x0800, 120, 0x20A, 0x00780000, 4},
      {2, 0x0800, -120, 0x20A, 0xFF880000, 5},
      {3, 0x1000, 120, 0x20E, 0x00780000, 6},
      {4, 0x1000, -120, 0x20E, 0xFF880000, 7},
      {5, 0x0080, 1, 0x20B, 0x00010020, 8},
      {6, 0x0100, 1, 0x20C, 0x00010000, 8},
      {7, 0x0080, 2, 0x20B, 0x00020040, 9},
      {8, 0x0100, 2, 0x20C, 0x00020000, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "code " << row.code);
    const TInputData data = MouseEvent(row.code);
    EXPECT_EQ(data.GetMouseEvent(), row.event);
    EXPECT_EQ(data.GetMouseData(), row.data);
    EXPECT_EQ(data.GetMouseMessage(), row.message);
    EXPECT_EQ(data.GetMouseParam(), row.param);
    EXPECT_EQ(data.GetButton(), row.button);
  }
}

TEST(InputDataTest, UnknownMouseEventCodesAreInternalErrorsExceptForTheData) {
  // 0 and 9 lie just outside the codes 1 to 8. 0x20A and 0x20B are real messages but not stored
  // codes, since they don't tell the direction or the button.
  for (const uint16_t code : {0, 9, 0x203, 0x20A, 0x20B, 0xFFFF}) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    const TInputData data = MouseEvent(code);
    EXPECT_EQ(data.GetMouseData(), 0);
    EXPECT_THROW(data.GetMouseEvent(), EInternalError);
    EXPECT_THROW(data.GetMouseMessage(), EInternalError);
    EXPECT_THROW(data.GetMouseParam(), EInternalError);
    EXPECT_THROW(data.GetButton(), EInternalError);
  }
  // EXPECT_THROW checks the type alone, so the text is checked by catching the exception.
  try {
    MouseEvent(0).GetButton();
    FAIL() << "no exception";
  } catch (const EInternalError& error) {
    EXPECT_STREQ(error.what(), "Error Message");
  }
}

TEST(InputDataTest, SetMouseEventStoresTheCodeThatReplaysTheSameMessage) {
  struct Case {
    uint32_t msg;
    int32_t mouseData;
    uint16_t code;
  };
  // For a wheel the sign of the delta alone picks the code, so 1 and 120 both give 1. For an X
  // button the high word picks it: 0x20000 with 0x20B gives 7, with 0x20C gives 8.
  const Case cases[] = {
      {0x201, 0, 0x201},       {0x202, 0, 0x202},       {0x204, 0, 0x204},
      {0x205, 0, 0x205},       {0x207, 0, 0x207},       {0x208, 0, 0x208},
      {0x20A, 120, 1},         {0x20A, 1, 1},           {0x20A, -120, 2},
      {0x20A, 0, 2},           // no delta counts as backward
      {0x20E, 120, 3},         {0x20E, -120, 4},        {0x20E, 0, 4},
      {0x20B, 0x10000, 5},     {0x20B, 0x20000, 7},     {0x20C, 0x10000, 6},
      {0x20C, 0x20000, 8},     {0x20B, 0x10001, 5},     // only the high word names the button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.msg << " " << c.mouseData);
    // Starts from code 0, which no getter for messages accepts, so a setter that stored nothing
    // would be noticed.
    TInputData data = MouseEvent(0);
    data.SetMouseEvent(c.msg, c.mouseData);
    EXPECT_EQ(data.m_Message, c.code);
    EXPECT_EQ(data.GetMouseMessage(), c.msg);
  }
}

TEST(InputDataTest, SetMouseEventRejectsMovesAndOtherMessages) {
  // 0x200 is the move message, code 512: the getters read it, but this setter refuses it.
  for (const uint32_t msg : {0x200u, 0x203u, 0x206u, 0x20Du, 0x100u, 0u}) {
    TInputData data = MouseEvent(0);
    EXPECT_THROW(data.SetMouseEvent(msg, 0), EInternalError) << std::hex << msg;
  }
}

TEST(InputDataTest, MousePointIsPackedInClientCoordinates) {
  TFakePlatform platform;
  const TWindowHandle window = 0x1234;
  platform.SetClientOrigin(window, {-200, 100});
  struct Case {
    TPoint screen;
    uint32_t lParam;
  };
  const Case cases[] = {
      {{-150, 130}, 0x001E0032},  // (50, 30)
      {{-210, 90}, 0xFFF6FFF6},   // (-10, -10): left of and above the client area
  };
  for (const Case& c : cases) {
    // The screen point is packed to 16 bits first and the client origin is then taken off: -150 -
    // (-200) = 50 = 0x32 in the low word, 130 - 100 = 30 = 0x1E in the high word. Negative
    // coordinates must therefore survive the packing.
    TInputData data = MouseEvent(512);
    data.m_Point = c.screen;
    EXPECT_EQ(data.GetMousePoint(platform, window), c.lParam) << c.screen.X << "," << c.screen.Y;
  }
}

TEST(InputDataTest, KeyParamCarriesScanCodeExtendedAndReleaseBits) {
  struct Case {
    uint16_t scanCode;
    uint8_t flags;
    uint32_t lParam;
  };
  // Flag 1 (extended) becomes bit 24 and flag 2 (release) sets bits 30 and 31. The scan code
  // starts at bit 16 and the low word is 1. Keypad Enter up: 0xC0000000 + 0x01000000 + 0x001C0000
  // + 1 = 0xC11C0001.
  const Case cases[] = {
      {0x1E, 0, 0x001E0001},  // A down
      {0x1E, 2, 0xC01E0001},  // A up
      {0x1C, 1, 0x011C0001},  // keypad Enter down
      {0x1C, 3, 0xC11C0001},  // keypad Enter up
  };
  for (const Case& c : cases) {
    TInputData data{};
    data.m_ScanCode = c.scanCode;
    // The same virtual key in each row, even for Enter, shows that it has no part in the result.
    data.m_VirtualKey = 0x41;
    data.m_KeyboardFlags = c.flags;
    EXPECT_EQ(data.GetKeyParam(), c.lParam) << std::hex << c.scanCode << " " << int{c.flags};
  }
}

}  // namespace
