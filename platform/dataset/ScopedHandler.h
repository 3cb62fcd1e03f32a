#pragma once

#include <utility>

// Swaps a handler (any assignable member, such as a dataset event) for the
// lifetime of the guard and puts the previous one back when it ends, also
// when an exception leaves the scope:
//   ScopedHandler guard(dmMain->cdsJournals->afterScroll, nullptr);
template <typename Handler>
class ScopedHandler {
public:
    template <typename Replacement>
    ScopedHandler(Handler& slot, Replacement&& replacement)
        : m_slot(slot), m_saved(std::move(slot))
    {
        m_slot = std::forward<Replacement>(replacement);
    }
    ~ScopedHandler() { m_slot = std::move(m_saved); }
    ScopedHandler(const ScopedHandler&) = delete;
    ScopedHandler& operator=(const ScopedHandler&) = delete;

    // The handler that was in place before the guard.
    const Handler& previous() const { return m_saved; }

private:
    Handler& m_slot;
    Handler m_saved;
};

template <typename Handler, typename Replacement>
ScopedHandler(Handler&, Replacement&&) -> ScopedHandler<Handler>;
