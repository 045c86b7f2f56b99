/*
 * Answers a call at most once: every Responder copy shares one Channel, and its atomic flag lets
 * only the first respond() reach the sink. The Channel's destructor, run when the last copy goes,
 * rejects a call left unanswered.
 */
#include "trellis/responder.hpp"

#include "trellis/json.hpp"

namespace trellis {

InvokeResponse InvokeResponse::reject_text(std::string_view message) {
  return reject(Json(std::string(message)).dump(-1, ' ', false, Json::error_handler_t::replace));
}

Responder::Channel::~Channel() {
  if (!answered.exchange(true) && sink)
    sink(InvokeResponse::reject_text("command ended without an answer"));
}

Responder::Responder(Sink sink) : channel_(std::make_shared<Channel>()) {
  channel_->sink = std::move(sink);
}

bool Responder::respond(InvokeResponse response) const {
  // exchange tests and sets in one step, so two threads racing here cannot both reach the sink.
  if (channel_->answered.exchange(true, std::memory_order_acq_rel)) return false;
  channel_->sink(std::move(response));
  return true;
}

bool Responder::answered() const {
  return channel_->answered.load(std::memory_order_acquire);
}

}  // namespace trellis
