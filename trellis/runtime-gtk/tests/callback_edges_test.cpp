// Exceptions stop at the edges where C code calls ours: typed signal handlers and the main queue.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "gtk_runtime.hpp"
#include "signal_connection.hpp"

namespace trellis::gtk {
namespace {

// The "incoming" signal is emitted by hand with null connection and source. No socket is needed,
// because only the handler's C signature matters.
TEST(CallbackEdges, AThrowingSignalHandlerIsReportedAndTheSignalGetsTheEmptyResult) {
  auto service = glib::ObjectPtr<GSocketService>::adopt(g_socket_service_new());
  bool fail = true;
  auto connection = connect_signal<gboolean(GSocketService*, GSocketConnection*, GObject*)>(
      service.get(), "incoming", [&](GSocketService*, GSocketConnection*, GObject*) -> gboolean {
        if (fail) throw std::runtime_error("handler blew up");
        return TRUE;
      });

  testing::internal::CaptureStderr();
  // Starts TRUE, so a FALSE afterwards proves that the throwing handler's value-initialised result
  // reached the emitter.
  gboolean handled = TRUE;
  g_signal_emit_by_name(service.get(), "incoming", nullptr, nullptr, &handled);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "trellis: handler of \"incoming\" failed: handler blew up\n");
  EXPECT_FALSE(handled);

  fail = false;
  // The second emission shows that the connection still works after a throw.
  g_signal_emit_by_name(service.get(), "incoming", nullptr, nullptr, &handled);
  EXPECT_TRUE(handled);
}

TEST(CallbackEdges, AFailingItemOfTheMainQueueDoesNotHoldBackTheRest) {
  auto queue = std::make_shared<MainQueue>();
  std::vector<int> ran;
  // The three items are posted before the context turns, so they run in one drain of the queue.
  queue->post([&] { ran.push_back(1); });
  queue->post([] { throw std::runtime_error("work blew up"); });
  queue->post([&] { ran.push_back(3); });

  testing::internal::CaptureStderr();
  // Turns the default context without blocking, until nothing is pending.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "trellis: work on the main thread failed: work blew up\n");
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));

  // The queue still takes and runs work after an item has thrown.
  queue->post([&] { ran.push_back(4); });
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace trellis::gtk
