#pragma once
// Boards the upstream machine offers, as a text "COUNT PERIOD_MS NAME[,NAME...]":
// how sim_plc takes them at its start (--arrivals) and while it serves (a
// control line "boards COUNT PERIOD_MS NAME[,NAME...]"), and how simmachine
// checks them before handing them over. A name is a synthesised board's (its
// scene is "<name>.scene" in the boards' folder), so it becomes part of a
// path: 1 to 64 letters, digits, '_' or '-'.

#include "platform/sim/plc/LineConveyor.h"

#include <optional>
#include <string>
#include <string_view>

namespace kyv::sim
{

inline constexpr int kMaximumOfferedBoards = 1000;
inline constexpr int kMaximumOfferPeriodMs = 3'600'000;
inline constexpr std::size_t kMaximumOfferNames = 32;
// The control line's word before the offer.
inline constexpr std::string_view kBoardOfferWord = "boards ";

bool IsOfferedBoardName(std::string_view name);

// The offer of the text; nothing, with `error`, for any other text.
std::optional<BoardOffer> ParseBoardOffer(std::string_view text, std::string& error);

// The text ParseBoardOffer reads back.
std::string BoardOfferText(const BoardOffer& offer);

} // namespace kyv::sim
