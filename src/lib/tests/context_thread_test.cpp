/*
 * Checks build_context_on_thread. The builder callback runs on a thread other than the caller's,
 * named gen-app-context, with an 8 MiB stack. The callback gets the asset table without its keys
 * being copied, and whatever the callback builds is what the call returns. The no-argument form
 * builds the program's own context, with 144 allow-list keys and the 555-byte page.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/context_thread.hpp"

namespace {

TEST(ContextThreadTest, BuildsOnANamedThreadWithAnEightMebibyteStack) {
  const trellis::AssetTable assets = corvane_os_generated::asset_table();
  std::string name;
  std::size_t stack_size = 0;
  bool same_table = false;
  bool other_thread = false;
  const pthread_t caller = pthread_self();

  auto context = corvane_os_lib::build_context_on_thread(
      [&](trellis::AssetTable moved_in) {
        // 16 bytes is the size Linux allows for a thread name, the terminating null included.
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack_size);
        pthread_attr_destroy(&attr);
        same_table = moved_in.assets.keys.data() == assets.assets.keys.data();
        other_thread = !pthread_equal(pthread_self(), caller);
        trellis::ApplicationContext made;
        made.config.product_name = "built on the thread";
        return made;
      },
      assets);

  EXPECT_EQ(name, "gen-app-context");
  // 8'388'608 = 8 × 1024 × 1024 bytes.
  EXPECT_EQ(stack_size, 8'388'608u);
  EXPECT_TRUE(same_table);
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(context.config.product_name, "built on the thread");
}

TEST(ContextThreadTest, BuildsTheProgramsContext) {
  const auto context = corvane_os_lib::build_context_on_thread();
  ASSERT_NE(context.authority.authority(), nullptr);
  EXPECT_EQ(context.authority.authority()->resolved().allow_list.size(), 144u);
  EXPECT_EQ(context.assets->get("/index.html")->size(), 555u);
}

}  // namespace
