#include "engine/ForegroundGlance.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"

namespace {

TEST(ForegroundGlanceTest, AsksForAWindowsProcessOnceAndItsTitleTwiceASecond) {
  TFakePlatform platform;
  TForegroundGlance glance;
  platform.m_ForegroundProcessId = 2000;
  platform.m_ForegroundTitle = u"Untitled - Notepad";
  EXPECT_EQ(glance.Look(platform, 1000).ProcessId, 2000u);
  EXPECT_EQ(glance.Look(platform, 1000).Title.View(), u"Untitled - Notepad");

  // The same window: its process is known; its title is taken as current for a while.
  platform.m_ForegroundTitle = u"notes.txt - Notepad";
  EXPECT_EQ(glance.Look(platform, 1000 + TForegroundGlance::TitleLifetime - 1).Title.View(), u"Untitled - Notepad");
  EXPECT_EQ(glance.Look(platform, 1000 + TForegroundGlance::TitleLifetime).Title.View(), u"notes.txt - Notepad");
  EXPECT_EQ(platform.m_WindowProcessQueries, 1);
  EXPECT_EQ(platform.m_WindowTitleQueries, 2);

  // Another window in front is asked about at once.
  platform.m_ForegroundProcessId = 3000;
  platform.m_ForegroundTitle = u"Other";
  const TForegroundGlance::TSeen& other = glance.Look(platform, 1000 + TForegroundGlance::TitleLifetime + 1);
  EXPECT_EQ(other.ProcessId, 3000u);
  EXPECT_EQ(other.Title.View(), u"Other");
  // No window in front: no process to ask about.
  platform.m_ForegroundProcessId = 0;
  EXPECT_EQ(glance.Look(platform, 3000).ProcessId, 0u);
  EXPECT_EQ(platform.m_WindowProcessQueries, 2);
}

}  // namespace
