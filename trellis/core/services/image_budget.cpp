#include "trellis/image_budget.hpp"

#include <mutex>
#include <string>
#include <utility>

namespace trellis {

// Shared with every share taken, so that a share may outlive the budget it came from.
struct ImageBudget::Account {
  explicit Account(std::uint64_t most) : limit(most) {}
  const std::uint64_t limit;
  std::mutex mutex;
  std::uint64_t held = 0;
};

ImageBudget::ImageBudget(std::uint64_t limit) : account_(std::make_shared<Account>(limit)) {}

std::expected<ImageBudget::Share, Error> ImageBudget::take(std::uint64_t pixels) {
  {
    std::scoped_lock lock(account_->mutex);
    if (pixels <= account_->limit - account_->held) {
      account_->held += pixels;
      return Share(account_, pixels);
    }
  }
  return std::unexpected(
      Error("the images held would have more than " + std::to_string(account_->limit) +
            " pixels together with this one's " + std::to_string(pixels) + ": close one first"));
}

std::uint64_t ImageBudget::held() const {
  std::scoped_lock lock(account_->mutex);
  return account_->held;
}

ImageBudget::Share::Share(Share&& other) noexcept
    : account_(std::move(other.account_)), pixels_(std::exchange(other.pixels_, 0)) {}

ImageBudget::Share& ImageBudget::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    give_back();
    account_ = std::move(other.account_);
    pixels_ = std::exchange(other.pixels_, 0);
  }
  return *this;
}

ImageBudget::Share::~Share() {
  give_back();
}

void ImageBudget::Share::give_back() noexcept {
  if (!account_) return;
  // Moved out first: the account may go with the last share, but not while it is locked.
  const std::shared_ptr<Account> account = std::move(account_);
  std::scoped_lock lock(account->mutex);
  account->held -= std::exchange(pixels_, 0);
}

}  // namespace trellis
