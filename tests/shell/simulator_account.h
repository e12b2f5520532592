// The account the shell's live suites give the simulated server and type into Server
// Settings, with the session times they type; and a length-prefixed text as a string.
#pragma once

#include <cstdint>
#include <string>

namespace simaccount {
constexpr const char* kAccount = "K12345";
constexpr const char* kPassword = "tr4de-K12345";
inline const char* const kTimes[4] = {"09:15", "16:15", "09:30", "16:00"};

inline std::string PString(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
}  // namespace simaccount
