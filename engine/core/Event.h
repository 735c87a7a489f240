#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Tracked.h"

namespace zn {

/// A synchronous event. Handlers run in subscription order. Subscribing or leaving during a
/// dispatch is safe: a handler added during dispatch first runs on the next one; one removed
/// is not called again.
template <class... Args>
class Event {
 public:
  using Token = uint32_t;
  using Handler = std::function<void(Args...)>;

  /// Adds a handler; keep the token to leave.
  Token Subscribe(Handler fn) { return Add(std::move(fn), LifeId{}, false); }
  /// Adds a handler that is skipped and dropped once `owner` is destroyed.
  Token Subscribe(const Tracked* owner, Handler fn) {
    return Add(std::move(fn), owner ? owner->lifeId() : LifeId{}, owner != nullptr);
  }
  /// Removes a handler; unknown tokens are ignored.
  void Unsubscribe(Token token) {
    for (auto& s : subs_)
      if (s.token == token && s.live) {
        s.live = false;
        dirty_ = true;
      }
    if (depth_ == 0) Compact();
  }
  /// Calls every live handler in subscription order.
  void Invoke(Args... args) {
    ++depth_;
    size_t n = subs_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!subs_[i].live) continue;
      if (subs_[i].owned && !Tracked::IsAlive(subs_[i].owner)) {
        subs_[i].live = false;
        dirty_ = true;
        continue;
      }
      std::shared_ptr<Handler> fn = subs_[i].fn;  // the vector may grow while it runs
      (*fn)(args...);
    }
    if (--depth_ == 0) Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& s : subs_) n += s.live ? 1 : 0;
    return n;
  }
  void Clear() {
    for (auto& s : subs_) s.live = false;
    dirty_ = true;
    if (depth_ == 0) Compact();
  }

 private:
  struct Sub {
    Token token;
    std::shared_ptr<Handler> fn;
    LifeId owner;
    bool owned;
    bool live;
  };
  Token Add(Handler fn, LifeId owner, bool owned) {
    Token t = next_++;
    subs_.push_back(Sub{t, std::make_shared<Handler>(std::move(fn)), owner, owned, true});
    return t;
  }
  void Compact() {
    if (!dirty_) return;
    std::erase_if(subs_, [](const Sub& s) { return !s.live; });
    dirty_ = false;
  }
  std::vector<Sub> subs_;
  int depth_ = 0;
  bool dirty_ = false;
  Token next_ = 1;
};

}  // namespace zn
