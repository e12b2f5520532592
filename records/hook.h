// One entry of a table of procedures that a layer calls upward and start-up fills (shell's
// InstallHookTables): it always holds a procedure of its type, never null.
#pragma once

#include <utility>

// KWHook<void(WindowRef w), NothingWindow> holds NothingWindow until a procedure is put in it;
// putting null in it puts the stand-in back, so a caller never checks before calling. The
// stand-in is declared beside the table and says what a run without the layer above gets.
template <class Signature, Signature* StandIn>
class KWHook {
  public:
    using Proc = Signature*;
    constexpr KWHook() = default;
    constexpr KWHook(Proc proc) : proc_(proc ? proc : StandIn) {}
    constexpr KWHook& operator=(Proc proc) {
        proc_ = proc ? proc : StandIn;
        return *this;
    }
    template <class... Args>
    decltype(auto) operator()(Args&&... args) const {
        return proc_(std::forward<Args>(args)...);
    }
    constexpr operator Proc() const { return proc_; }  // for a routine that takes the procedure itself

  private:
    Proc proc_ = StandIn;
};
