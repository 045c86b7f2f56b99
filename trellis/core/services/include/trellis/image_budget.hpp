#pragma once

#include <cstdint>
#include <expected>
#include <memory>

#include "trellis/error.hpp"

namespace trellis {

// The most pixels that the images the pages hold may have together: four images of the largest
// size (max_image_pixels), 256 MiB of RGBA. A page's icons and pictures stay far below it.
inline constexpr std::uint64_t max_held_image_pixels = 64 * 1024 * 1024;

// The pixels of the images the application holds, which together stay within a limit. An image
// takes its share before its pixels exist (before a PNG is decoded) and holds it as long as it
// holds them. Any thread: a share is taken or refused exactly, whatever else is taken meanwhile.
class ImageBudget {
  struct Account;

 public:
  // Pixels taken from the budget; dropping the share gives them back.
  class Share {
   public:
    Share(Share&& other) noexcept;
    Share& operator=(Share&& other) noexcept;
    ~Share();
    std::uint64_t pixels() const { return pixels_; }

   private:
    friend class ImageBudget;
    Share(std::shared_ptr<Account> account, std::uint64_t pixels)
        : account_(std::move(account)), pixels_(pixels) {}
    void give_back() noexcept;
    std::shared_ptr<Account> account_;
    std::uint64_t pixels_ = 0;
  };

  explicit ImageBudget(std::uint64_t limit = max_held_image_pixels);

  // A share of `pixels`, unless the images held and these would have more than the limit.
  std::expected<Share, Error> take(std::uint64_t pixels);
  // The pixels that the shares now held have.
  std::uint64_t held() const;

 private:
  std::shared_ptr<Account> account_;
};

}  // namespace trellis
