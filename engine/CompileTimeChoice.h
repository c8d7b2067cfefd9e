#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>

namespace talvane
{
namespace detail
{
template <typename Action, int... Choices>
void withChoice(int choice, Action& action, std::integer_sequence<int, Choices...>)
{
    (void)((choice == Choices && (action(std::integral_constant<int, Choices>{}), true)) || ...);
}
} // namespace detail

// Calls action with choice (held to 0..Count - 1) as a compile-time constant, so that a
// per-sample loop written once is compiled once for each choice, its branches folded away.
template <int Count, typename Action> void withChoice(int choice, Action&& action)
{
    static_assert(Count > 0);
    detail::withChoice(std::clamp(choice, 0, Count - 1), action, std::make_integer_sequence<int, Count>{});
}
} // namespace talvane
