/*
 * Checks that printed text can be captured and that fed input comes back in buffer-sized pieces.
 */
#include <gtest/gtest.h>

#include "shell/io.h"

namespace {

TEST(PrintLayer, CapturesFormattedOutput) {
  io::StartCapture();
  io::Printf("pong %d\n", 7);
  io::Print("done\n");
  EXPECT_EQ(io::StopCapture(), "pong 7\ndone\n");
}

TEST(LineReader, SplitsLongLinesIntoPieces) {
  io::FeedInput(std::string(300, 'a') + "\nb\n");
  // One byte goes to the terminator, so the 300 letters arrive as 255, then 45 with the newline.
  char buf[256];
  ASSERT_TRUE(io::ReadLine(buf, sizeof buf));
  EXPECT_EQ(std::string(buf), std::string(255, 'a'));
  ASSERT_TRUE(io::ReadLine(buf, sizeof buf));
  EXPECT_EQ(std::string(buf), std::string(45, 'a') + "\n");
  ASSERT_TRUE(io::ReadLine(buf, sizeof buf));
  EXPECT_EQ(std::string(buf), "b\n");
  EXPECT_FALSE(io::ReadLine(buf, sizeof buf));
  io::UseStandardInput();
}

}  // namespace
